#include "app/net/httppost.h"

#include "app/net/secretmask.h"
#include "app/support/jsonutil.h"
#include "app/support/logs.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

std::mutex g_limitsMutex;
HttpLimits g_limits;
constexpr long kReadBufferSize = 512 * 1024;

// Replies as large as this are made room for at once from their announced
// length (and the CR LF the last line may lack); a larger announcement is not
// trusted that far, the text grows as it comes.
constexpr curl_off_t kMaxReserve = curl_off_t(256) << 20;

struct ReplySink {
    CURL* handle = nullptr;
    std::string text;
    bool sized = false;
};

size_t AppendReply(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<ReplySink*>(user);
    if (!sink->sized) {
        sink->sized = true;
        curl_off_t length = -1;
        if (curl_easy_getinfo(sink->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0)
            sink->text.reserve(static_cast<std::size_t>(std::min(length, kMaxReserve)) + 2);
    }
    sink->text.append(data, size * count);
    return size * count;
}

// The logout request and its reply carry the session key in msg.
unsigned MaskFlagsFor(const std::string& body)
{
    Json::Value doc;
    if (!ParseJson(body, doc) || !doc.isObject())
        return kMaskPassAndKey;
    const Json::Value& header = doc["header"];
    if (JsonText(header, "obj") == "login" && header.isObject() && header["dotype"].isString()
        && header["dotype"].asString() == "2")
        return kMaskMsgToo;
    return kMaskPassAndKey;
}

// Whether every LF of text comes after a CR.
bool LfOnlyAfterCr(const std::string& text)
{
    for (std::size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
        if (i == 0 || text[i - 1] != '\r')
            return false;
    return true;
}

struct CurlDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
    void operator()(CURLU* h) const { curl_url_cleanup(h); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

} // namespace

void SetHttpLimits(const HttpLimits& limits)
{
    std::lock_guard<std::mutex> lock(g_limitsMutex);
    g_limits = limits;
}

HttpLimits GetHttpLimits()
{
    std::lock_guard<std::mutex> lock(g_limitsMutex);
    return g_limits;
}

bool HttpPost(const std::string& url, const std::string& body, std::string& reply)
{
    unsigned maskFlags = kMaskPassAndKey;
    try {
        maskFlags = MaskFlagsFor(body);
    } catch (const std::exception&) {
    }
    WriteTraceLog("PostContent:" + url + "," + MaskSecrets(body, maskFlags));
    WriteTraceLog("Post1");

    // The address must name a host, over HTTP.
    std::unique_ptr<CURLU, CurlDeleter> parsed(curl_url());
    char* host = nullptr;
    char* scheme = nullptr;
    const bool urlOk = parsed && curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) == CURLUE_OK
        && curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK
        && curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && host && *host
        && (std::string(scheme) == "http" || std::string(scheme) == "https");
    curl_free(host);
    curl_free(scheme);
    if (!urlOk) {
        WriteTraceLog("Post2");
        return false;
    }

    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    WriteTraceLog("Post3");

    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        WriteTraceLog("Post4");
        return false;
    }
    WriteTraceLog("Post5");

    std::unique_ptr<curl_slist, CurlDeleter> headers;
    for (const char* h : { "Content-Type: text/html", "Accept: */*", "Expect:" }) {
        curl_slist* next = curl_slist_append(headers.get(), h);
        if (!next) {
            WriteTraceLog("Post6");
            return false;
        }
        headers.release();
        headers.reset(next);
    }

    ReplySink sink;
    // An empty reply that has room (the full load keeps the room of its last
    // reply) is received into: its pages are the process's already.
    if (reply.empty())
        sink.text.swap(reply);
    CURL* h = curl.get();
    sink.handle = h;
    curl_easy_setopt(h, CURLOPT_CURLU, parsed.get());
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Quorlen_web");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // No limit in all: a reply that keeps coming, however slowly, is read
    // to its end.
    const HttpLimits limits = GetHttpLimits();
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, limits.stallBytesPerSecond);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &AppendReply);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    // Large replies (the full load) come in fewer, larger reads.
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, kReadBufferSize);

    const CURLcode rc = curl_easy_perform(h);
    if (rc != CURLE_OK) {
        WriteTraceLog(std::to_string(static_cast<int>(rc)));
        return false;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    WriteTraceLog(std::to_string(status));
    if (status < 200 || status > 299)
        return false;

    // Line by line, each line ended by CR LF; the lines reach the trace log
    // together. A reply whose lines end so already, but perhaps the last (the
    // usual case), is taken as it is.
    std::string& received = sink.text;
    const LogBatch logBatch;
    const bool asItIs = reply.empty() && LfOnlyAfterCr(received);
    if (!asItIs)
        reply.reserve(reply.size() + received.size() + 2);
    // A line is logged where it is unless it names a secret.
    const std::string_view text(received);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        std::size_t lineEnd = end;
        if (lineEnd > start && text[lineEnd - 1] == '\r')
            --lineEnd;
        const std::string_view line = text.substr(start, lineEnd - start);
        if (!asItIs) {
            reply += line;
            reply += "\r\n";
        }
        if (NamesSecret(line, maskFlags))
            WriteTraceLog(MaskSecrets(std::string(line), maskFlags));
        else
            WriteTraceLog(line);
        start = next;
    }
    if (asItIs) {
        reply.swap(received);
        if (!reply.empty() && reply.back() != '\n')
            reply += reply.back() == '\r' ? "\n" : "\r\n";
    }
    return true;
}
