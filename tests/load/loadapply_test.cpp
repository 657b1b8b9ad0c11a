// The full load's and the state fetch's documents applied to the record lists.
#include "app/model/changenotice.h"
#include "app/model/loadapply.h"
#include "app/model/recordlookup.h"
#include "app/model/stateapply.h"

#include "kit/testresponder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace reply;

namespace {

// Loads documents into the global record lists and keeps the index beside them. GoogleTest builds
// a new fixture for each test, so the index starts empty each time, while the lists are global and
// have to be cleared by hand.
class LoadApply : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::TestResponder::Get()->SetExeFolder(m_folder.path().toStdString()); // the trace log goes there
        // Clearing before as well as after keeps the list counts exact, even if something else in
        // the same process left records behind.
        FreeAllRecords();
    }
    void TearDown() override { FreeAllRecords(); }

    // Walks the next pointers to null, so an empty list counts 0.
    template <class T> static int Count(T* head)
    {
        int n = 0;
        for (; head; head = head->next)
            ++n;
        return n;
    }

    // Returns null when a marker with this id is already loaded. The tests pass flag 0 for a plant
    // and 1 for a site.
    MarkerRecord* Marker(int id, const char* name, int flag)
    {
        MarkerDoc doc;
        doc.id = id;
        doc.name = name;
        doc.flag = flag;
        return LoadMarker(doc, index);
    }
    CustomerRecord* Customer(const char* number, const char* name)
    {
        CustomerDoc doc;
        doc.number = number;
        doc.information.name = name;
        return LoadCustomer(doc, index);
    }
    // The site is a marker id written as text and the customer is a customer number. Neither has
    // to be loaded: the contract is taken anyway, and the links are resolved later through the
    // index.
    ContractRecord* Contract(const char* number, const char* name, const char* site, const char* customer)
    {
        ContractDoc doc;
        doc.bianhao = number;
        doc.ht_name = name;
        doc.gd_id = site;
        doc.kh_num = customer;
        return LoadContract(doc, index);
    }
    // Does the steps of a task load by hand. The project and site names differ from those of the
    // contract and the marker, so a test can tell which source a text came from.
    TaskRecord* Task(const char* number, const char* contract, const char* plant, const char* remark = "")
    {
        TaskDoc doc;
        doc.bianhao = number;
        doc.ht_num = contract;
        doc.ht_name = "任务工程";
        doc.gd_name = "单上的工地";
        doc.changqu = plant;
        doc.remark = remark;
        doc.distance = "10";
        TaskRecord* task = AppendTask();
        // The fill comes before the index entry, because the key is read from the filled record.
        FillTask(*task, doc);
        index.tasks.Add(task->bianhao, task);
        return task;
    }
    // The plate and the inner number are built from the id, so "55" gives "浙A55" and "055". An id
    // seen before updates its record.
    VehicleRecord* Vehicle(const char* id, const char* state, const char* rwdID = "")
    {
        StateDoc doc;
        doc.id = id;
        doc.state = state;
        doc.rwdID = rwdID;
        doc.code = std::string("浙A") + id;
        doc.nb_ID = std::string("0") + id;
        return LoadVehicleState(doc, index);
    }
    // Builds the document only. The test decides whether it goes through the full load (LoadNote)
    // or the state fetch (ApplyStateNote), which treat it differently.
    NoteDoc Note(const char* number, const char* task, const char* vehicle, int flag = 0)
    {
        NoteDoc doc;
        doc.bianhao = number;
        doc.rwdID = task;
        doc.vhcID = vehicle;
        doc.fangliang = "8";
        doc.flag = flag;
        return doc;
    }

    QTemporaryDir m_folder;
    // Maps keys to pointers into the global lists. FreeAllRecords is not handed the index, so an
    // entry must not be looked up once its record has been freed.
    LoadIndex index;
};

} // namespace

TEST_F(LoadApply, EveryCustomerDocumentIsANewRecord)
{
    CustomerRecord* first = Customer("12", "华建");
    CustomerRecord* second = Customer("12", "华建二");
    // A repeated number neither merges nor updates: both records stay in the list, and the current
    // pointer moves to the newer one.
    EXPECT_NE(first, second);
    EXPECT_EQ(Count(g_pCustomerHead), 2);
    EXPECT_EQ(g_pCustomerCur, second);
    // The index finds the first, as the list's lookup does.
    EXPECT_EQ(index.customers.Find("12"), FindCustomer(g_pCustomerHead, "12"));
}

// A customer document read, loaded and filled in by a change notice: every
// field in its column of the list row, the creater loaded but never filled.
TEST_F(LoadApply, CustomerDocumentReachesEveryColumn)
{
    // The values c1 to c18 are numbered by list column, not by place in the document. The remark
    // sits in the information section but is the last column, hence c18. A swapped pair of fields
    // would show as two numbers out of order.
    const std::optional<Json::Value> root = ParseDocument(
        R"({"header":{"obj":"kehuguanli"},"body":{"number":{"number":"12","creater":"demo"},)"
        R"("information":{"name":"c1","type":"c2","city":"c3","addr":"c4","huidan":"c5","jiesuan":"c6",)"
        R"("youbian":"c7","xinyu":"c8","fax":"c9","remark":"c18"},"linkman":{"name":"c10","Tel":"c11",)"
        R"("mobile":"c12","job":"c13","email":"c14"},"fuzeren":{"name":"c15","Tel":"c16","mobile":"c17"}}})");
    ASSERT_TRUE(root);
    const CustomerDoc doc = std::get<CustomerDoc>(ReadAllDataDoc(*root));
    // The first column is the customer number with KH in front, so "12" is shown as "KH12".
    const std::vector<std::string> row { "KH12", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10", "c11",
        "c12", "c13", "c14", "c15", "c16", "c17", "c18" };

    const CustomerRecord* loaded = LoadCustomer(doc, index);
    EXPECT_EQ(CustomerListRow(*loaded), row);
    EXPECT_EQ(loaded->creater, "demo");

    // This record is in no list; filling needs only the record and the document.
    CustomerRecord noticed;
    noticed.creater = "kept";
    FillCustomer(noticed, doc);
    EXPECT_EQ(CustomerListRow(noticed), row);
    EXPECT_EQ(noticed.creater, "kept");
}

TEST_F(LoadApply, ContractParentIsItsCustomerOrOther)
{
    Marker(7, "工地甲", 1);
    ContractRecord* early = Contract("H1", "大桥", "7", "12");
    // Customer 12 is not loaded yet, so the contract has no parent to name and falls back to the
    // text for others.
    EXPECT_EQ(ContractParentText(*early, index), "其他");
    Customer("12", "华建");
    // Site 99 has no marker, which hinders neither the load nor the parent text.
    ContractRecord* later = Contract("H2", "隧道", "99", "12");
    EXPECT_EQ(ContractParentText(*later, index), "华建");
    EXPECT_EQ(g_pContractCur, later);
    EXPECT_EQ(Count(g_pContractHead), 2);
}

TEST_F(LoadApply, TaskContractSiteAndTreeTexts)
{
    Marker(3, "一号厂", 0);
    Marker(7, "工地甲", 1);
    Customer("12", "华建");
    Contract("H1", "大桥", "7", "12");
    // One contract that misses everything at once: its project name is empty, its site has no
    // marker and its customer is unknown. Each gap has its own fallback below.
    Contract("H2", "", "99", "404");

    struct Case {
        const char* contract;
        const char* gdName;
        const char* customerText;
        const char* contractText;
    };
    const Case cases[] = {
        { "H1", "工地甲", "华建", "大桥" }, // site marker's name replaces the sheet's
        { "H2", "单上的工地", "其他", "其他合同" }, // unknown site and customer, empty project name
        { "H9", "单上的工地", "其他", "其他合同" }, // unknown contract
    };
    for (const Case& c : cases) {
        // Each round appends a new task under the same number and works on the returned pointer.
        // The site name therefore starts as the sheet's own again, although the call below may
        // overwrite it.
        TaskRecord* task = Task("T1", c.contract, "3");
        // The call both changes and returns: it writes the site name into the task and hands back
        // the two tree texts. For H1 it goes from the contract to marker 7 for the site and to
        // customer 12 for the parent.
        const TaskTreeTexts texts = ResolveTaskContract(*task, index);
        EXPECT_EQ(task->gd_name, c.gdName) << c.contract;
        EXPECT_EQ(texts.customer, c.customerText) << c.contract;
        EXPECT_EQ(texts.contract, c.contractText) << c.contract;
    }
}

TEST_F(LoadApply, TaskPlannedStart)
{
    TaskDoc doc;
    doc.q_time = "2024-05-01 08:30:00.0";
    TaskRecord* task = AppendTask();
    FillTask(*task, doc);
    // The fraction ".0" is cut from the stored text, and the same moment is parsed into startTime.
    EXPECT_EQ(task->q_time, "2024-05-01 08:30:00");
    EXPECT_EQ(task->startTime, QDateTime(QDate(2024, 5, 1), QTime(8, 30)));

    // A time without the fraction is taken as well, and a second fill replaces the planned start.
    doc.q_time = "2024-06-02 09:00:00";
    FillTask(*task, doc);
    EXPECT_EQ(task->startTime, QDateTime(QDate(2024, 6, 2), QTime(9, 0)));
}

TEST_F(LoadApply, MarkersOrderTheirCornersAndKeepTheFirstOfAnId)
{
    MarkerDoc doc;
    doc.id = 5;
    doc.name = "一号厂";
    doc.lat1 = 30.1;
    doc.lat2 = 30.2;
    // Both pairs are given in the wrong order on purpose: the smaller latitude first and the
    // larger longitude first.
    doc.lng1 = 120.5;
    doc.lng2 = 120.25;
    doc.lat = 30.15;
    doc.lng = 120.3;
    MarkerRecord* marker = LoadMarker(doc, index);
    ASSERT_TRUE(marker);
    // Corner 1 gets the larger latitude and the smaller longitude, corner 2 the opposite. So 30.1
    // and 30.2 change places, as do 120.5 and 120.25, and each is stored as text with six
    // decimals.
    EXPECT_EQ(marker->lat1, "30.200000");
    EXPECT_EQ(marker->lat2, "30.100000");
    EXPECT_EQ(marker->lng1, "120.250000");
    EXPECT_EQ(marker->lng2, "120.500000");
    EXPECT_EQ(marker->scriptId, "5");
    EXPECT_EQ(marker->flag, "0");

    doc.name = "改过的名字";
    // A second marker with id 5 is refused with null and leaves the first record as it was. Code
    // that uses the result has to check for that.
    EXPECT_EQ(LoadMarker(doc, index), nullptr);
    EXPECT_EQ(Count(g_pMarkerHead), 1);
    EXPECT_EQ(g_pMarkerHead->name, "一号厂");
}

TEST_F(LoadApply, NoteAttachesOnlyWhenEverythingItNamesIsKnown)
{
    Marker(3, "一号厂", 0);
    Marker(7, "工地甲", 1);
    Customer("12", "华建");
    Contract("H1", "大桥", "7", "12");
    Task("T1", "H1", "3");
    // The remark ERP is what makes the vehicle show the task's own project name instead of the
    // contract's.
    Task("T2", "H1", "3", "ERP");
    // No marker has id 404, so the plant of this task cannot be resolved.
    Task("T3", "H1", "404");
    Task("T4", "H9", "3");
    Vehicle("55", "执行中");

    struct Case {
        const char* task;
        const char* vehicle;
        bool attached;
        const char* projectName;
    };
    // To attach, the vehicle, the task, the task's plant and the task's contract must all be
    // found. Each failing row breaks exactly one of these.
    const Case cases[] = {
        { "T1", "55", true, "大桥" }, { "T2", "55", true, "任务工程" }, // an ERP task names its own project
        { "T3", "55", false, "" }, // plant unknown
        { "T4", "55", false, "" }, // contract unknown
        { "T9", "55", false, "" }, // task unknown
        { "T1", "66", false, "" }, // vehicle unknown
    };
    int number = 0;
    for (const Case& c : cases) {
        // Every case gets a fresh note number, Y1 to Y6, so none of them updates the record of an
        // earlier one.
        const std::string note = "Y" + std::to_string(++number);
        const NoteAttach attach = LoadNote(Note(note.c_str(), c.task, c.vehicle), index);
        // The note record is made even when nothing attaches; only the vehicle pointer tells the
        // two outcomes apart.
        ASSERT_TRUE(attach.note) << note;
        EXPECT_EQ(attach.note->rwdID, c.task);
        EXPECT_EQ(attach.vehicle != nullptr, c.attached) << note;
        if (attach.vehicle) {
            // Rows one and two use the same vehicle, so the second attach also shows that its task
            // number is replaced.
            EXPECT_EQ(attach.vehicle->rwdID, c.task);
            EXPECT_EQ(attach.vehicle->projectName, c.projectName);
            EXPECT_EQ(attach.siteName, "工地甲");
            EXPECT_EQ(attach.plantName, "一号厂");
            EXPECT_EQ(attach.task, FindTask(g_pTaskHead, c.task));
        }
    }
    // Six cases give six records, the four unattached notes included.
    EXPECT_EQ(Count(g_pNoteHead), 6);
    // A note number seen again updates its record.
    LoadNote(Note("Y1", "T2", "55"), index);
    EXPECT_EQ(Count(g_pNoteHead), 6);
    // With true the search goes by note number, with false by vehicle id. Y1 was loaded for T1 and
    // now names T2.
    EXPECT_EQ(FindTransportNote("Y1", true)->rwdID, "T2");
}

TEST_F(LoadApply, VehicleStateAndTrip)
{
    StateDoc state;
    state.id = "55";
    state.state = "空闲";
    state.code = "浙A55";
    state.finishtime = "2024-05-01 10:00:00";
    state.decideCount = "16";
    VehicleRecord* vehicle = LoadVehicleState(state, index);
    // An idle vehicle with a finish time loads as standing in the plant. No document has told
    // which plant, so the marker id stays -1.
    EXPECT_TRUE(vehicle->inPlant);
    EXPECT_EQ(vehicle->plantMarkerId, -1);
    EXPECT_EQ(vehicle->lastFinishTime, "2024-05-01 10:00:00");
    EXPECT_EQ(vehicle->decideCount, "16");

    state.code = "浙A56";
    // The same id gives back the same record with the new plate, so pointers to a vehicle stay
    // valid across updates.
    EXPECT_EQ(LoadVehicleState(state, index), vehicle);
    EXPECT_EQ(vehicle->code, "浙A56");

    TripDoc trip;
    trip.id = "77";
    trip.flag = "2";
    trip.mark = "工地甲";
    // A trip for an id not seen before creates the vehicle, but without a distance its flag and
    // mark are not taken over.
    VehicleRecord* unknown = LoadVehicleTrip(trip, "line", index);
    EXPECT_EQ(unknown->id, "77");
    EXPECT_EQ(unknown->flag, 0); // no distance: no trip event
    EXPECT_EQ(unknown->mark, "");

    trip.distance = "3.5";
    // With a distance the trip counts: the texts "2" and "3.5" become numbers in the record found
    // by id, and the mark is copied.
    EXPECT_EQ(LoadVehicleTrip(trip, "line", index), unknown);
    EXPECT_EQ(unknown->flag, 2);
    EXPECT_DOUBLE_EQ(unknown->distance, 3.5);
    EXPECT_EQ(unknown->mark, "工地甲");
    // Vehicles 55 and 77, one from a state and one from a trip; the repeated documents added none.
    EXPECT_EQ(Count(g_pVehicleHead), 2);
}

TEST_F(LoadApply, DriverRow)
{
    DriverDoc doc;
    doc.id = 4;
    doc.vehicleID = 55;
    doc.name = "赵";
    // The vehicle text is passed in ready made, and the row carries it unchanged beside the bare
    // vehicle id. The driver id gets JS in front, so 4 becomes "JS4".
    const auto row = MakeDriverRow(doc, "浙A55(055)");
    EXPECT_EQ(row->id, "JS4");
    EXPECT_EQ(row->vehicleID, "55");
    EXPECT_EQ(row->vehicleText, "浙A55(055)");
    EXPECT_EQ(row->name, "赵");
}

// Every field of a contract's, a marker's and a driver's document reaches
// the record, through the full load and through a change notice alike.
TEST_F(LoadApply, RecordsTakeEveryFieldOfTheirDocument)
{
    // Each field holds a different text, so two fields mixed up anywhere on the way would change
    // the list below.
    const ContractDoc contract { .bianhao = "H1",
        .nb_num = "N1",
        .ht_name = "a",
        .gd_id = "b",
        .q_time = "c",
        .z_time = "d",
        .type = "e",
        .fuzeren = "f",
        .remark = "g",
        .Tel = "h",
        .mobile = "i",
        .jingbanren = "j",
        .state = "k",
        .kh_num = "l" };
    const std::vector<std::string> wanted = { "H1", "N1", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l" };
    // The order here has to match that of the wanted list, since the comparison goes by position.
    auto fields = [](const ContractRecord& c) {
        return std::vector<std::string> { c.bianhao, c.nb_num, c.ht_name, c.gd_id, c.q_time, c.z_time, c.type,
            c.fuzeren, c.remark, c.Tel, c.mobile, c.jingbanren, c.state, c.kh_num };
    };
    EXPECT_EQ(fields(*LoadContract(contract, index)), wanted);
    ContractRecord noticed;
    FillContract(noticed, contract);
    EXPECT_EQ(fields(noticed), wanted);

    // The corners are already in stored order, larger latitude and smaller longitude first, so no
    // value changes its field. The ordering itself is tested with the markers above.
    const MarkerDoc marker { .id = 9,
        .name = "工地乙",
        .flag = 1,
        .lat1 = 30.5,
        .lng1 = 120.25,
        .lat2 = 30.25,
        .lng2 = 120.5,
        .lat = 30.375,
        .lng = 120.375,
        .competence = 3 };
    auto markerFields = [](const MarkerRecord& m) {
        return std::vector<std::string> { m.id, m.name, m.flag, m.lat1, m.lng1, m.lat2, m.lng2, m.lat, m.lng,
            m.scriptId, std::to_string(m.competence) };
    };
    // The id appears twice because the script id is taken from it.
    const std::vector<std::string> wantedMarker = { "9", "工地乙", "1", "30.500000", "120.250000", "30.250000",
        "120.500000", "30.375000", "120.375000", "9", "3" };
    EXPECT_EQ(markerFields(*LoadMarker(marker, index)), wantedMarker);
    MarkerRecord noticedMarker;
    // Filling works on the record it is given and has no index, so id 9 being loaded already does
    // not make it refuse.
    FillMarker(noticedMarker, marker);
    EXPECT_EQ(markerFields(noticedMarker), wantedMarker);

    const DriverDoc driver { .id = 4, .licenceNum = "L4", .vehicleID = 55, .name = "赵", .bodyID = "B4" };
    const auto row = MakeDriverRow(driver, "浙A55(055)");
    EXPECT_EQ((std::vector<std::string> {
                  row->id, row->licenceNum, row->vehicleID, row->name, row->bodyID, row->vehicleText }),
        (std::vector<std::string> { "JS4", "L4", "55", "赵", "B4", "浙A55(055)" }));
}

TEST_F(LoadApply, StateNoteAttachesABusyVehicleAndDetachesOtherwise)
{
    // Contract H1 and plant 3 are not loaded. The note still attaches below, because the state
    // fetch does not ask for them as the full load does.
    Task("T1", "H1", "3");
    VehicleRecord* vehicle = Vehicle("55", "空闲");

    // Idle: the note detaches (there is none to delete).
    NoteChange change = ApplyStateNote(Note("Y1", "T1", "55"));
    EXPECT_EQ(change.kind, NoteChange::Detach);
    EXPECT_EQ(g_pNoteHead, nullptr);

    // The state document first, then the note: it attaches.
    StateDoc state;
    state.id = "55";
    state.state = "执行中";
    state.rwdID = "T1";
    // This has to come before the note: whether a note attaches depends on the vehicle's state at
    // that moment, and an idle one would detach it again.
    ApplyStateChange(state);
    change = ApplyStateNote(Note("Y1", "T1", "55"));
    EXPECT_EQ(change.kind, NoteChange::Attach);
    // Tells that a record was created for this note, not only that the vehicle is attached.
    EXPECT_TRUE(change.newNote);
    EXPECT_EQ(change.task, FindTask(g_pTaskHead, "T1"));
    EXPECT_EQ(vehicle->rwdID, "T1");
    ASSERT_TRUE(FindTransportNote("Y1", true));

    change = ApplyStateNote(Note("Y1", "T1", "55"));
    // The same note fetched again still finds its record, so it is not new and the list does not
    // grow.
    EXPECT_FALSE(change.newNote);
    EXPECT_EQ(Count(g_pNoteHead), 1);

    // Flag 1 detaches: the note goes, the vehicle has no task.
    change = ApplyStateNote(Note("Y1", "T1", "55", 1));
    // The vehicle is still at work here, so the flag alone is enough to detach.
    EXPECT_EQ(change.kind, NoteChange::Detach);
    EXPECT_EQ(g_pNoteHead, nullptr);
    EXPECT_EQ(vehicle->rwdID, "");

    // An unknown vehicle changes nothing, whatever the note says.
    EXPECT_EQ(ApplyStateNote(Note("Y2", "T1", "66")).kind, NoteChange::None);
}

// Every member of a task and a note document, read and applied: each text
// is the name of the record member it belongs in.
TEST_F(LoadApply, EveryFieldOfATaskAndANoteReachesItsMember)
{
    // Pairs each record member with the section of the document body that holds it. The planned
    // start is left out, because its text is changed on the way in.
    const std::pair<RecordText TaskRecord::*, const char*> taskFields[] = { { &TaskRecord::changqu, "information" },
        { &TaskRecord::bianhao, "information" }, { &TaskRecord::pb_num, "information" },
        { &TaskRecord::nb_num, "information" }, { &TaskRecord::proportion, "information" },
        { &TaskRecord::qh_time, "information" }, { &TaskRecord::z_time, "information" },
        { &TaskRecord::zh_time, "information" }, { &TaskRecord::sg_site, "information" },
        { &TaskRecord::jz_type, "information" }, { &TaskRecord::car_type, "information" },
        { &TaskRecord::car_attribute, "information" }, { &TaskRecord::plate, "information" },
        { &TaskRecord::caozuoyuan, "information" }, { &TaskRecord::remark, "information" },
        { &TaskRecord::ht_num, "hetong" }, { &TaskRecord::ht_name, "hetong" }, { &TaskRecord::gd_name, "hetong" },
        { &TaskRecord::biaohao, "yongliao" }, { &TaskRecord::total, "yongliao" }, { &TaskRecord::guliang, "yongliao" },
        { &TaskRecord::distance, "yongliao" }, { &TaskRecord::slump, "yongliao" },
        { &TaskRecord::kangshen, "yongliao" }, { &TaskRecord::other, "yongliao" },
        { &TaskRecord::Complete, "yongliao" }, { &TaskRecord::altime, "yongliao" } };
    // Runs parallel to the table above, entry for entry. A member added to one must be added at
    // the same place in the other, or texts land under the wrong key.
    const char* const taskKeys[]
        = { "changqu", "bianhao", "pb_num", "nb_num", "proportion", "qh_time", "z_time", "zh_time", "sg_site",
              "jz_type", "car_type", "car_attribute", "plate", "caozuoyuan", "remark", "ht_num", "ht_name", "gd_name",
              "biaohao", "total", "guliang", "distance", "slump", "kangshen", "other", "Complete", "altime" };
    Json::Value task;
    task["header"]["obj"] = "renwudanguanli";
    for (std::size_t i = 0; i < std::size(taskKeys); ++i)
        task["body"][taskFields[i].second][taskKeys[i]] = taskKeys[i];
    task["body"]["information"]["q_time"] = "2024-05-01 08:30:00.0";
    TaskRecord* t = AppendTask();
    FillTask(*t, std::get<TaskDoc>(ReadAllDataDoc(task)));
    for (std::size_t i = 0; i < std::size(taskKeys); ++i)
        EXPECT_EQ((*t).*taskFields[i].first, taskKeys[i]);
    EXPECT_EQ(t->q_time, "2024-05-01 08:30:00");
    // The state fetch reads the same document as a task volume; checked here are the number, the
    // completed amount and altime.
    const TaskVolumeDoc volume = std::get<TaskVolumeDoc>(ReadStateDataDoc(task));
    EXPECT_EQ(volume.bianhao + "/" + volume.Complete + "/" + volume.altime, "bianhao/Complete/altime");
    // An empty q_time keeps the planned start.
    task["body"]["information"]["q_time"] = "";
    FillTask(*t, std::get<TaskDoc>(ReadAllDataDoc(task)));
    EXPECT_EQ(t->q_time, "2024-05-01 08:30:00");

    Json::Value note;
    note["header"]["obj"] = "yunshuguanli";
    for (const char* key : { "bianhao", "vhcID", "biaohao", "cq_name", "gd_name" })
        note["body"][key] = key;
    // Blanks and tabs around the task number are there to be trimmed by both readers.
    note["body"]["rwdID"] = " rwdID\t";
    // The volume has to be a JSON number; the reader turns it into the text "12".
    note["body"]["fangliang"] = 12;
    note["body"]["flag"] = 0;
    // Returns nothing because ASSERT_TRUE can only be used in a void function.
    auto expectNote = [](const TransportNoteRecord* n) {
        ASSERT_TRUE(n);
        // Joined into one text, the fields show a missing or swapped value by its place.
        EXPECT_EQ(n->bianhao.str() + n->rwdID + n->vhcID + n->fangliang + n->biaohao + n->cq_name + n->gd_name,
            "bianhaorwdIDvhcID12biaohaocq_namegd_name");
    };
    expectNote(LoadNote(std::get<NoteDoc>(ReadAllDataDoc(note)), index).note);
    // Empties the lists, so the note found at the head afterwards can only come from the state
    // fetch.
    FreeAllRecords();
    // The state fetch needs a known vehicle at work; an idle one would detach the note and leave
    // no record to check.
    Vehicle("vhcID", "执行中");
    const NoteDoc fetched = std::get<NoteDoc>(ReadStateDataDoc(note));
    EXPECT_EQ(ApplyStateNote(fetched).kind, NoteChange::Attach);
    expectNote(g_pNoteHead);
}

TEST_F(LoadApply, StateChangeFreesTheVehicleFromItsOldTask)
{
    TaskRecord* old = Task("T1", "H1", "3");
    VehicleRecord* vehicle = Vehicle("55", "执行中", "T1");
    // The note does not attach, as neither plant nor contract is known, but its record names
    // vehicle 55 and that is what the state change has to remove.
    LoadNote(Note("Y1", "T1", "55"), index);

    StateDoc state;
    state.id = "55";
    state.state = "执行中";
    state.rwdID = "T2";
    state.finishtime = "2024-05-01 10:00:00";
    // The vehicle moves from T1 to T2. The old task is handed back, the note of the vehicle is
    // deleted, and the new number is stored although no task T2 is loaded.
    const StateChange change = ApplyStateChange(state);
    EXPECT_EQ(change.vehicle, vehicle);
    EXPECT_EQ(change.oldTask, old);
    EXPECT_EQ(FindTransportNote("55", false), nullptr);
    EXPECT_EQ(vehicle->rwdID, "T2");
    // The finish time puts the vehicle in the plant even though its state says it is working.
    EXPECT_TRUE(vehicle->inPlant);
    EXPECT_EQ(vehicle->lastFinishTime, "2024-05-01 10:00:00");

    // Same task again: nothing to free; an empty finish time keeps the last one.
    state.finishtime.clear();
    EXPECT_EQ(ApplyStateChange(state).oldTask, nullptr);
    // Unlike the time itself, the plant mark is not kept: an empty finish time clears it.
    EXPECT_FALSE(vehicle->inPlant);
    EXPECT_EQ(vehicle->lastFinishTime, "2024-05-01 10:00:00");

    state.id = "66";
    // A state change does not create vehicles, whereas the full load makes a record for an id it
    // has not seen.
    EXPECT_EQ(ApplyStateChange(state).vehicle, nullptr);
}
