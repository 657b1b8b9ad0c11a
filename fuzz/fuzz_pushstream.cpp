// Valid messages back to back, as the server writes them, with white space
// between them and the stream read in pieces of any size: every message
// comes out of the framer exactly once, in order, and reads back as it was
// written. The texts in the messages draw on characters whose GBK second
// byte is "{", "}" or "\", besides quotes, braces and back-slashes.
#include "app/net/pushframer.h"
#include "app/support/jsonutil.h"
#include "kit/gbk.h"
#include "support/fuzzsupport.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Built on the first call and kept for the whole process. Each entry is one whole character in
// UTF-8, so a text joined from them is never broken in the middle of a character.
const std::vector<std::string>& Alphabet()
{
    static const std::vector<std::string> letters = [] {
        std::vector<std::string> v = { "a", "Z", "0", "9", " ", ",", ":", "{", "}", "[", "]", "\"", "\\", "/", "\t",
            "\n", "报", "警", "进", "出", "车", "厂", "区", "工", "地", "京", "沪" };
        // Double-byte characters with the second byte of an ASCII brace or
        // back-slash.
        for (unsigned lead : { 0x81u, 0x95u, 0xB1u, 0xD3u, 0xFEu }) {
            // These trail bytes are the back-slash and the two braces. In the GBK stream a
            // character such as 0x81 0x7B holds a byte equal to "{" that opens nothing, and
            // counting it would cut the message in the wrong place.
            for (unsigned trail : { 0x5Cu, 0x7Bu, 0x7Du }) {
                const char gbk[2] = { static_cast<char>(lead), static_cast<char>(trail) };
                const std::string utf8 = kit::GbkToUtf8(std::string_view(gbk, 2));
                // Only pairs that convert to UTF-8 and back to the same two bytes are kept;
                // another would reach the framer changed and fail the final comparison.
                if (kit::Utf8ToGbk(utf8) == std::string(gbk, 2))
                    v.push_back(utf8);
            }
        }
        return v;
    }();
    return letters;
}

std::string Text(FuzzedDataProvider& in)
{
    std::string s;
    const std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, 24);
    for (std::size_t i = 0; i < n && in.remaining_bytes(); ++i)
        s += Alphabet()[in.ConsumeIntegralInRange<std::size_t>(0, Alphabet().size() - 1)];
    return s;
}

// Keys may be empty or repeat; a repeated key replaces the earlier value before the message is
// written, so the tree compared later holds what was sent.
Json::Value Body(FuzzedDataProvider& in, int depth)
{
    Json::Value body(Json::objectValue);
    const int members = in.ConsumeIntegralInRange(0, 5);
    for (int i = 0; i < members && in.remaining_bytes(); ++i) {
        const std::string key = Text(in);
        switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0:
            body[key] = Text(in);
            break;
        case 1:
            body[key] = in.ConsumeIntegral<int>();
            break;
        case 2:
            // Json::Value compares types too, so a whole number such as 5.0 has to be written in a
            // form that reads back as a real.
            body[key] = in.ConsumeFloatingPointInRange(-1000.0, 1000.0);
            break;
        case 3:
            // The outermost body has depth 0. At depth 3 an object stays empty and an array gets
            // its text only, which ends the recursion however long the input is.
            body[key] = depth < 3 ? Body(in, depth + 1) : Json::Value(Json::objectValue);
            break;
        default: {
            Json::Value items(Json::arrayValue);
            if (depth < 3)
                items.append(Body(in, depth + 1));
            items.append(Text(in));
            body[key] = items;
        }
        }
    }
    return body;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    static const char* const kCodes[] = { "1007", "1009", "1011", "1014", "1016", "1017", "8000", "1001" };

    std::vector<Json::Value> sent;
    std::string stream;
    const int count = in.ConsumeIntegralInRange(1, 8);
    for (int i = 0; i < count; ++i) {
        Json::Value root(Json::objectValue);
        root["header"]["cmd"] = kCodes[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kCodes) - 1)];
        root["body"] = Body(in, 0);
        const std::string text = in.ConsumeBool() ? WriteStyledJson(root) : WriteFastJson(root);
        // The trees in sent hold UTF-8 but the stream is GBK. Nothing below converts it back, so
        // the comparison also covers the conversion on the receiving side.
        stream += kit::Utf8ToGbk(text);
        const int blanks = in.ConsumeIntegralInRange(0, 3);
        for (int b = 0; b < blanks; ++b)
            stream += " \r\n\t"[in.ConsumeIntegralInRange(0, 3)];
        sent.push_back(root);
    }

    CPushFramer framer;
    std::vector<Json::Value> received;
    std::string message;
    std::size_t at = 0;
    while (at < stream.size()) {
        // At least 1 byte is taken, even when the fuzz input is used up, so the loop ends. A
        // 1-byte read can split a double-byte character.
        const std::size_t n = std::min(stream.size() - at, in.ConsumeIntegralInRange<std::size_t>(1, 300));
        fuzz::Require(framer.Append(std::string_view(stream).substr(at, n), 0), "no overflow on small messages");
        at += n;
        // One read can complete several messages, so the framer is drained before the next append.
        while (framer.Next(message)) {
            Json::Value root;
            fuzz::Require(ParseJson(message, root), "a cut message parses");
            received.push_back(root);
        }
    }
    // Checked first, because the loop below indexes received by the positions of sent.
    fuzz::Require(received.size() == sent.size(), "every message comes out once");
    for (std::size_t i = 0; i < sent.size(); ++i)
        fuzz::Require(received[i] == sent[i], "every message reads back as written");
    // Blanks after the last message must be dropped too.
    fuzz::Require(framer.Buffered() == 0, "nothing is left over");
    return 0;
}
