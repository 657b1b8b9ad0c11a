/*
 * Talks to the simulated server over its two channels on the loopback address. HTTP requests go
 * through Perform, with bodies built by Envelope, which fills in what the catalogue wants and
 * hands over to RawEnvelope. The push channel is a plain socket: PushClient writes GBK text, and
 * Read cuts the incoming bytes into objects and queues them as parsed messages. Failures come back
 * as empty results, false or a short list, for the test to check.
 */
#include "testclient.h"

#include "kit/gbk.h"
#include "sim/catalogue.h"
#include "sim/documents.h"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace simtest {
namespace {

// The write callback of libcurl, which may deliver one reply in several pieces. Returning any
// other number than the bytes given would make libcurl abort the transfer.
size_t Append(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// A null body makes a GET, any other a POST, even an empty one. The status stays 0 when the
// transfer fails, whereas an HTTP error answer keeps its own status and body.
HttpResult Perform(const std::string& url, const std::string* body)
{
    HttpResult result;
    CURL* curl = curl_easy_init();
    if (!curl)
        return result;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/html");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    if (body) {
        // libcurl doesn't copy these bytes, so body must live until the transfer is over. The size
        // is given because the data may hold zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
    }
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}

std::string Styled(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

} // namespace

HttpResult HttpPost(int port, const std::string& path, const std::string& body)
{
    return Perform("http://127.0.0.1:" + std::to_string(port) + path, &body);
}

HttpResult HttpGet(int port, const std::string& pathAndQuery)
{
    return Perform("http://127.0.0.1:" + std::to_string(port) + pathAndQuery, nullptr);
}

// Adds missing members without touching those the test gave. A body that is no object is replaced
// by an empty one, and a request without a catalogue entry gets nothing added.
Json::Value WithEveryMember(const std::string& obj, const Json::Value& dotype, Json::Value body)
{
    if (!body.isObject())
        body = Json::Value(Json::objectValue);
    for (const sim::CatalogueEntry& entry : sim::CatalogueEntries()) {
        // The kind of dotype counts as well as its text: the number 1 and the text "1" are
        // different entries.
        if (entry.obj != obj || entry.dotype != sim::TextOf(dotype) || entry.number != dotype.isNumeric())
            continue;
        for (const sim::BodyMember& member : sim::BodyMembers(entry)) {
            Json::Value* value = &body;
            std::string_view rest = member.path;
            // Walks a dotted path one name at a time. For "a.b" the first round steps into
            // body["a"], creating it if need be, and the second sets "b" there if it is missing
            // and not optional.
            while (!rest.empty()) {
                const std::size_t dot = rest.find('.');
                const std::string name(rest.substr(0, dot));
                rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
                if (!value->isObject() && !value->isNull())
                    break; // a member the test gave another shape: left to it
                if (!rest.empty())
                    value = &(*value)[name];
                else if (!value->isMember(name) && !member.optional)
                    (*value)[name] = member.number ? Json::Value(0) : Json::Value("");
            }
        }
        break;
    }
    return body;
}

std::string Envelope(const std::string& obj, const Json::Value& dotype, const Json::Value& body, const std::string& key)
{
    return RawEnvelope(obj, dotype, WithEveryMember(obj, dotype, body), key);
}

std::string RawEnvelope(
    const std::string& obj, const Json::Value& dotype, const Json::Value& body, const std::string& key)
{
    Json::Value doc;
    doc["header"]["type"] = "quorlen";
    doc["header"]["obj"] = obj;
    doc["header"]["dotype"] = dotype;
    doc["body"] = body;
    // Without a key the member is left out altogether, not sent as an empty text.
    if (!key.empty())
        doc["key"] = key;
    return Styled(doc);
}

Json::Value LoginBody(const std::string& name, const std::string& pass)
{
    Json::Value body;
    body["name"] = name;
    body["pass"] = pass;
    return body;
}

std::string HttpLogin(int port, const std::string& name, const std::string& pass)
{
    const Json::Value body = LoginBody(name, pass);
    const HttpResult r = HttpPost(port, "/Tarnel/ClientManagerAction.action", Envelope("login", "1", body));
    Json::Value reply;
    // A failed transfer leaves an empty body, which ends here like a refused login.
    if (!sim::ParseJson(r.body, reply) || !reply.isObject() || reply["body"]["result"].asString() != "success")
        return {};
    return reply["key"].asString();
}

// Empty lines are skipped, so a closing CR LF adds no document. On a failure the documents parsed
// before the bad line stay in the vector.
bool ParseDocuments(const std::string& reply, std::vector<Json::Value>& documents)
{
    documents.clear();
    std::size_t pos = 0;
    while (pos < reply.size()) {
        std::size_t end = reply.find("\r\n", pos);
        if (end == std::string::npos)
            end = reply.size();
        const std::string line = reply.substr(pos, end - pos);
        // For {"a":1}, CR LF, {"b":2} the first line ends at 7 and the next starts at 9. The last
        // ends at the size, 16, and 18 ends the loop.
        pos = end + 2;
        if (line.empty())
            continue;
        Json::Value doc;
        if (!sim::ParseJson(line, doc))
            return false;
        documents.push_back(doc);
    }
    return true;
}

// A failed connection leaves m_fd at -1, which Connected reports and the other methods check.
PushClient::PushClient(int port)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        Close();
}

PushClient::~PushClient()
{
    Close();
}

void PushClient::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Makes a second Close harmless, such as the destructor's after a test has closed the
    // connection itself.
    m_fd = -1;
}

// A partial send counts as failure. MSG_NOSIGNAL turns a connection closed by the server into
// false, where SIGPIPE would end the test program.
bool PushClient::SendRaw(const std::string& bytes)
{
    return m_fd >= 0 && ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool PushClient::Send(const std::string& cmd, const Json::Value& body)
{
    Json::Value message;
    message["header"]["cmd"] = cmd;
    message["body"] = body;
    return SendRaw(kit::Utf8ToGbk(Styled(message)));
}

// Serves queued messages first, so those beyond count wait for the next call. The timeout covers
// the whole call, not each message; when it runs out or the connection ends, the list is shorter
// than count.
std::vector<Json::Value> PushClient::Read(std::size_t count, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + timeout;
    std::vector<Json::Value> out;
    for (;;) {
        while (out.size() < count && !m_queue.empty()) {
            out.push_back(m_queue.front());
            m_queue.pop_front();
        }
        if (out.size() >= count || m_fd < 0)
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        pollfd p { m_fd, POLLIN, 0 };
        if (::poll(&p, 1, static_cast<int>(left)) <= 0)
            break;
        char buf[8192];
        const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        m_received.append(buf, static_cast<std::size_t>(n));
        // The conversion from GBK is done on whole objects, because a received piece may end in
        // the middle of a two-byte character. An object that fails to parse is dropped, though its
        // bytes stay in m_received.
        for (const std::string& object : m_cutter.Feed(std::string_view(buf, static_cast<std::size_t>(n)))) {
            Json::Value message;
            if (sim::ParseJson(kit::GbkToUtf8(object), message))
                m_queue.push_back(message);
        }
    }
    return out;
}

} // namespace simtest
