/*
 * Answers questions about the stored requests by walking them in order of arrival; the lists and
 * the single find are copies, so they outlast a later Add or Clear.
 */
#include "sim/requestrecord.h"

#include <utility>

namespace sim {

const std::string& SharedText::str() const
{
    // Gives a default-made text something to refer to, since a reference is returned.
    static const std::string empty;
    return m_text ? *m_text : empty;
}

bool RequestRecord::Matches(const std::string& want, const std::string& have)
{
    return want.empty() || want == have;
}

void RequestRecord::Add(Request request)
{
    m_requests.push_back(std::move(request));
}

std::vector<Request> RequestRecord::Http(const std::string& obj, const std::string& dotype) const
{
    std::vector<Request> out;
    for (const Request& r : m_requests) {
        if (r.IsHttp() && Matches(obj, r.obj) && Matches(dotype, r.dotype))
            out.push_back(r);
    }
    return out;
}

std::vector<Request> RequestRecord::Push(const std::string& cmd) const
{
    std::vector<Request> out;
    for (const Request& r : m_requests) {
        if (r.IsPush() && Matches(cmd, r.cmd))
            out.push_back(r);
    }
    return out;
}

std::optional<Request> RequestRecord::Find(const std::function<bool(const Request&)>& match) const
{
    for (const Request& r : m_requests) {
        if (match(r))
            return r;
    }
    return std::nullopt;
}

void RequestRecord::Clear()
{
    // The numbering is not reset: after requests 1 to 3 and a Clear the next is 4.
    m_requests.clear();
}

} // namespace sim
