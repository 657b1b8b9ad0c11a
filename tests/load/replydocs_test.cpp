// Reading the documents of the full-load and state-fetch replies.
#include "app/model/replydocs.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using namespace reply;

namespace {

// Reads one full-load line; throws nothing, whatever the line holds.
struct LineResult {
    // The line was valid JSON. It may still have the wrong shape, and then only read stays false.
    bool parsed = false;
    bool read = false;
    // Holds a default value unless read is true, so the tests check read before they take a
    // document out.
    AllDataDoc doc;
};

// Runs the two steps apart: broken JSON comes back from ParseDocument as an empty optional, while
// a wrong shape makes ReadAllDataDoc throw DocError, which ends here.
LineResult ReadLine(std::string_view line)
{
    LineResult result;
    const auto root = ParseDocument(line);
    if (!root)
        return result;
    // Set before the second step, so it survives the exception.
    result.parsed = true;
    try {
        result.doc = ReadAllDataDoc(*root);
        result.read = true;
    } catch (const DocError&) {
    }
    return result;
}

} // namespace

TEST(ReplyDocs, SplitsAtEachCrLfOnly)
{
    struct Case {
        std::string reply;
        std::vector<std::string> lines;
    };
    // A CRLF ends a line and does not start another, so "a\r\n\r\nb\r\n" is three lines, not four.
    // A lone CR or LF is part of the text, and blanks are kept.
    const Case cases[] = {
        { "", {} },
        { "a", { "a" } },
        { "a\r\nb", { "a", "b" } },
        { "a\r\n\r\nb\r\n", { "a", "", "b" } },
        { "a\nb\rc", { "a\nb\rc" } },
        { " a \r\n\r\n", { " a ", "" } },
    };
    for (const Case& c : cases) {
        const auto lines = SplitDocuments(c.reply);
        // Stops the test on a wrong count, since the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(lines.size(), c.lines.size()) << c.reply;
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i], c.lines[i]) << c.reply;
    }
}

TEST(ReplyDocs, ReadsEveryKindOfTheFullLoad)
{
    const std::string customer
        = R"({"header":{"obj":"kehuguanli","type":"quorlen"},"body":{"number":{"number":"12","creater":"demo"},)"
          R"("information":{"name":"华建","type":"VIP","city":"杭州","addr":"A路","huidan":"是","jiesuan":"月结",)"
          R"("youbian":"310000","xinyu":"9","fax":"f","remark":"r"},"linkman":{"name":"王","Tel":"1","mobile":"2",)"
          R"("job":"j","email":"e"},"fuzeren":{"name":"李","Tel":"3","mobile":"4"}}})";
    auto c = ReadLine(customer);
    ASSERT_TRUE(c.read);
    // Refers into the result above, which therefore has to stay alive while the fields are
    // checked.
    const auto& cd = std::get<CustomerDoc>(c.doc);
    EXPECT_EQ(cd.number, "12");
    EXPECT_EQ(cd.creater, "demo");
    EXPECT_EQ(cd.information.name, "华建");
    // Name, Tel and mobile occur in several sections and are kept per section; a key found in one
    // section only, like this one, sits directly in the document.
    EXPECT_EQ(cd.jiesuan, "月结");
    EXPECT_EQ(cd.remark, "r");
    EXPECT_EQ(cd.linkman.name, "王");
    EXPECT_EQ(cd.email, "e");
    EXPECT_EQ(cd.fuzeren.name, "李");
    EXPECT_EQ(cd.fuzeren.mobile, "4");

    // Most members are left out here, which is no error.
    auto h = ReadLine(R"({"header":{"obj":"hetongguanli"},"body":{"hetonghao":{"bianhao":"H1","nb_num":"N1"},)"
                      R"("information":{"ht_name":"大桥","gd_id":"7","state":"s"},"kehu":{"kh_num":"12"}}})");
    ASSERT_TRUE(h.read);
    const auto& hd = std::get<ContractDoc>(h.doc);
    EXPECT_EQ(hd.bianhao, "H1");
    EXPECT_EQ(hd.nb_num, "N1");
    EXPECT_EQ(hd.ht_name, "大桥");
    EXPECT_EQ(hd.gd_id, "7");
    EXPECT_EQ(hd.state, "s");
    EXPECT_EQ(hd.kh_num, "12");

    auto t = ReadLine(
        R"({"header":{"obj":"renwudanguanli"},"body":{"information":{"changqu":"3","bianhao":"T9",)"
        R"("q_time":"2024-05-01 08:00:00.0","remark":"ERP"},"hetong":{"ht_num":"H1","ht_name":"P","gd_name":"G"},)"
        R"("yongliao":{"biaohao":"C30","guliang":"40","distance":"12.5","Complete":"8","altime":"2"}}})");
    ASSERT_TRUE(t.read);
    const auto& td = std::get<TaskDoc>(t.doc);
    EXPECT_EQ(td.changqu, "3");
    EXPECT_EQ(td.bianhao, "T9");
    // The reader keeps the fraction; it is FillTask that cuts it off.
    EXPECT_EQ(td.q_time, "2024-05-01 08:00:00.0");
    EXPECT_EQ(td.remark, "ERP");
    EXPECT_EQ(td.ht_num, "H1");
    EXPECT_EQ(td.gd_name, "G");
    EXPECT_EQ(td.distance, "12.5");
    EXPECT_EQ(td.altime, "2");

    // The longitude 120 is written without a decimal point and is still accepted as a double.
    auto m = ReadLine(R"({"header":{"obj":"biaozhu"},"body":{"id":7,"name":"一号厂","flag":0,"lat1":30.1,"lng1":120,)"
                      R"("lat2":30.2,"lng2":120.5,"lat":30.15,"lng":120.2,"competence":2}})");
    ASSERT_TRUE(m.read);
    const auto& md = std::get<MarkerDoc>(m.doc);
    EXPECT_EQ(md.id, 7);
    EXPECT_EQ(md.name, "一号厂");
    EXPECT_DOUBLE_EQ(md.lat2, 30.2);
    EXPECT_DOUBLE_EQ(md.lng1, 120);
    EXPECT_EQ(md.competence, 2);

    // The flag is text here and would be refused if it were read. The full load does not look at
    // it, so the field keeps its 0.
    auto n = ReadLine(R"({"header":{"obj":"yunshuguanli"},"body":{"bianhao":"Y1","rwdID":" T9 \t","vhcID":"55",)"
                      R"("fangliang":12,"biaohao":"C30","cq_name":"一号厂","gd_name":"G","flag":"not read here"}})");
    ASSERT_TRUE(n.read);
    const auto& nd = std::get<NoteDoc>(n.doc);
    EXPECT_EQ(nd.rwdID, "T9");
    EXPECT_EQ(nd.fangliang, "12");
    EXPECT_EQ(nd.flag, 0);

    auto s = ReadLine(
        R"({"header":{"obj":"SetState"},"body":{"vhcID":"55","state":"执行中","rwdID":" T9","vhcName":"浙A1",)"
        R"("groupName":"g","nb_ID":"08","finishtime":" 10:00 ","carType":"泵车","decideCount":16,"sorttime":"x"}})");
    ASSERT_TRUE(s.read);
    const auto& sd = std::get<StateDoc>(s.doc);
    // The full load trims the task number but leaves the finish time as sent, blanks included; the
    // state fetch trims both.
    EXPECT_EQ(sd.rwdID, "T9");
    EXPECT_EQ(sd.finishtime, " 10:00 ");
    // Sent as a number and kept as text.
    EXPECT_EQ(sd.decideCount, "16");
    EXPECT_EQ(sd.code, "浙A1");

    // All values of a trip are text, the distance and the flag too; they become numbers only when
    // the trip is loaded.
    auto trip
        = ReadLine(R"({"header":{"obj":"NewTask"},"body":{"carID":"55","distance":"3.5","flag":"2","mark":"G"}})");
    ASSERT_TRUE(trip.read);
    EXPECT_EQ(std::get<TripDoc>(trip.doc).distance, "3.5");
    EXPECT_EQ(std::get<TripDoc>(trip.doc).flag, "2");

    auto d = ReadLine(
        R"({"header":{"obj":"driver"},"body":{"id":4,"licenceNum":"L","vehicleID":55,"name":"赵","bodyID":"B"}})");
    ASSERT_TRUE(d.read);
    EXPECT_EQ(std::get<DriverDoc>(d.doc).id, 4);
    EXPECT_EQ(std::get<DriverDoc>(d.doc).vehicleID, 55);

    // An unknown kind is no error: its name is kept, and the body may have any shape, even an
    // array.
    auto other = ReadLine(R"({"header":{"obj":"weather"},"body":[1,2]})");
    ASSERT_TRUE(other.read);
    EXPECT_EQ(std::get<OtherDoc>(other.doc).obj, "weather");
}

// Every member of a contract, a marker and a driver lands in its own field.
TEST(ReplyDocs, ContractMarkerAndDriverReadEveryMember)
{
    auto h = ReadLine(R"({"header":{"obj":"hetongguanli"},"body":{"hetonghao":{"bianhao":"H1","nb_num":"N1"},)"
                      R"("information":{"ht_name":"a","gd_id":"b","q_time":"c","z_time":"d","type":"e","fuzeren":"f",)"
                      R"("remark":"g","Tel":"h","mobile":"i","jingbanren":"j","state":"k"},"kehu":{"kh_num":"l"}}})");
    ASSERT_TRUE(h.read);
    const auto& hd = std::get<ContractDoc>(h.doc);
    // Listed in the order of the wanted texts, as the two arrays are compared by position.
    const std::string contract[] = { hd.bianhao, hd.nb_num, hd.ht_name, hd.gd_id, hd.q_time, hd.z_time, hd.type,
        hd.fuzeren, hd.remark, hd.Tel, hd.mobile, hd.jingbanren, hd.state, hd.kh_num };
    const std::string wanted[] = { "H1", "N1", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l" };
    EXPECT_TRUE(std::equal(std::begin(contract), std::end(contract), std::begin(wanted)));

    auto m = ReadLine(R"({"header":{"obj":"biaozhu"},"body":{"id":7,"name":"一号厂","flag":1,"lat1":1.5,"lng1":2.5,)"
                      R"("lat2":3.5,"lng2":4.5,"lat":5.5,"lng":6.5,"competence":2}})");
    ASSERT_TRUE(m.read);
    const auto& md = std::get<MarkerDoc>(m.doc);
    EXPECT_EQ(md.id, 7);
    EXPECT_EQ(md.name, "一号厂");
    EXPECT_EQ(md.flag, 1);
    const double corners[] = { md.lat1, md.lng1, md.lat2, md.lng2, md.lat, md.lng };
    // Halves are exact in binary, so comparing with plain equality is sound here.
    const double wantedCorners[] = { 1.5, 2.5, 3.5, 4.5, 5.5, 6.5 };
    EXPECT_TRUE(std::equal(std::begin(corners), std::end(corners), std::begin(wantedCorners)));
    EXPECT_EQ(md.competence, 2);

    auto d = ReadLine(R"({"header":{"obj":"driver"},"body":{"id":4,"licenceNum":"L","vehicleID":55,"name":"赵",)"
                      R"("bodyID":"B"}})");
    ASSERT_TRUE(d.read);
    const auto& dd = std::get<DriverDoc>(d.doc);
    EXPECT_EQ(dd.id, 4);
    EXPECT_EQ(dd.licenceNum, "L");
    EXPECT_EQ(dd.vehicleID, 55);
    EXPECT_EQ(dd.name, "赵");
    EXPECT_EQ(dd.bodyID, "B");
}

TEST(ReplyDocs, NullsAndMissingMembersReadEmpty)
{
    // Covers a null section, a null member and sections that are missing altogether; all read as
    // empty text.
    auto c = ReadLine(R"({"header":{"obj":"kehuguanli"},"body":{"number":null,"information":{"name":null}}})");
    ASSERT_TRUE(c.read);
    EXPECT_EQ(std::get<CustomerDoc>(c.doc).number, "");
    EXPECT_EQ(std::get<CustomerDoc>(c.doc).information.name, "");

    auto m = ReadLine(R"({"header":{"obj":"biaozhu"},"body":{"name":"x","lat1":null}})");
    ASSERT_TRUE(m.read);
    EXPECT_EQ(std::get<MarkerDoc>(m.doc).id, 0);
    EXPECT_EQ(std::get<MarkerDoc>(m.doc).lat1, 0);

    auto s = ReadLine(R"({"header":{"obj":"SetState"}})");
    ASSERT_TRUE(s.read);
    // The count is a number in the document, so when missing it becomes the text "0" and not an
    // empty one, even with no body at all.
    EXPECT_EQ(std::get<StateDoc>(s.doc).decideCount, "0");
}

TEST(ReplyDocs, BadLinesAreRefusedNeverCrash)
{
    struct Case {
        const char* line;
        // Separates text that is no JSON from JSON of the wrong shape; neither may give a
        // document.
        bool parses;
    };
    // Types are strict: a number is not taken for text, nor text or true for a number, and 1e20
    // does not fit an int. A section that is present must be an object, and so must the root and
    // the header.
    const Case cases[] = {
        { "", false },
        { "   ", false },
        { "not json", false },
        { "{\"header\":{\"obj\":\"kehuguanli\"", false },
        { "\xff\xfe{}", false },
        { "[1,2]", true },
        { "42", true },
        { R"({"header":"kehuguanli"})", true },
        { R"({"header":{"obj":5}})", true },
        { R"({"header":{"obj":"kehuguanli"},"body":"text"})", true },
        { R"({"header":{"obj":"kehuguanli"},"body":{"number":"12"}})", true },
        { R"({"header":{"obj":"kehuguanli"},"body":{"information":{"name":12}}})", true },
        { R"({"header":{"obj":"hetongguanli"},"body":{"kehu":[]}})", true },
        { R"({"header":{"obj":"biaozhu"},"body":{"id":"7"}})", true },
        { R"({"header":{"obj":"biaozhu"},"body":{"lat1":"30.1"}})", true },
        { R"({"header":{"obj":"biaozhu"},"body":{"flag":true}})", true },
        { R"({"header":{"obj":"driver"},"body":{"id":1e20}})", true },
        { R"({"header":{"obj":"yunshuguanli"},"body":{"fangliang":"12"}})", true },
        { R"({"header":{"obj":"SetState"},"body":{"decideCount":{}}})", true },
        { R"({"header":{"obj":"NewTask"},"body":{"distance":3.5}})", true },
    };
    for (const Case& c : cases) {
        const LineResult r = ReadLine(c.line);
        EXPECT_EQ(r.parsed, c.parses) << c.line;
        EXPECT_FALSE(r.read) << c.line;
    }
    // Nested past the reader's limit.
    const std::string deep
        = R"({"header":{"obj":"kehuguanli"},"body":)" + std::string(3000, '[') + std::string(3000, ']') + "}";
    // Has to come back as not parsed. An exception from the parser would leave ReadLine, which
    // catches only around the second step.
    EXPECT_FALSE(ReadLine(deep).parsed);
}

TEST(ReplyDocs, ABrokenLineDoesNotStopTheOthers)
{
    // Five lines: a good driver, broken JSON, an id that is text, an empty line and another good
    // driver.
    const std::string replyText = R"({"header":{"obj":"driver"},"body":{"id":1}})"
                                  "\r\n{broken\r\n"
                                  R"({"header":{"obj":"driver"},"body":{"id":"two"}})"
                                  "\r\n\r\n"
                                  R"({"header":{"obj":"driver"},"body":{"id":3}})";
    std::vector<int> ids;
    for (std::string_view line : SplitDocuments(replyText)) {
        const LineResult r = ReadLine(line);
        if (r.read)
            ids.push_back(std::get<DriverDoc>(r.doc).id);
    }
    // Only the first and the last line give a document, and their order is kept.
    EXPECT_EQ(ids, (std::vector<int> { 1, 3 }));
}

TEST(ReplyDocs, ReadsTheStateFetchDocuments)
{
    // Takes the parsed value without checking it, so each line passed in must be valid JSON. A
    // DocError from the reader goes on to the caller.
    auto read = [](const char* line) { return ReadStateDataDoc(*ParseDocument(line)); };

    auto v = read(
        R"({"header":{"obj":"renwudanguanli"},"body":{"information":{"bianhao":"T9"},"yongliao":{"Complete":"16","altime":"3"}}})");
    // The same kind of document that the full load reads as a whole task gives only the task's
    // volumes here.
    EXPECT_EQ(std::get<TaskVolumeDoc>(v).bianhao, "T9");
    EXPECT_EQ(std::get<TaskVolumeDoc>(v).Complete, "16");
    EXPECT_EQ(std::get<TaskVolumeDoc>(v).altime, "3");

    // Here the flag is read, as it decides whether the note attaches or detaches.
    auto n = read(R"({"header":{"obj":"yunshuguanli"},"body":{"bianhao":"Y1","rwdID":"T9 ","vhcID":"55","flag":1}})");
    EXPECT_EQ(std::get<NoteDoc>(n).flag, 1);
    EXPECT_EQ(std::get<NoteDoc>(n).rwdID, "T9");

    auto s = read(
        R"({"header":{"obj":"SetState"},"body":{"vhcID":"55","state":"空闲","rwdID":" ","finishtime":" 2024-05-01 10:00:00 ","decideCount":"not read"}})");
    EXPECT_EQ(std::get<StateDoc>(s).state, "空闲");
    // A task number of blanks only is trimmed to empty, which means no task.
    EXPECT_EQ(std::get<StateDoc>(s).rwdID, "");
    EXPECT_EQ(std::get<StateDoc>(s).finishtime, "2024-05-01 10:00:00");

    // Since the flag counts here, one sent as text is refused, while the full load passes over it.
    EXPECT_THROW(read(R"({"header":{"obj":"yunshuguanli"},"body":{"flag":"0"}})"), DocError);
    // Trips belong to the full load only; the state fetch treats them as an unknown kind.
    EXPECT_TRUE(std::holds_alternative<OtherDoc>(read(R"({"header":{"obj":"NewTask"},"body":{}})")));
}
