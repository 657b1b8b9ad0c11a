/*
 * Holds two queues of prepared answers in the order they were added. A request's obj and dotype
 * pick the first fitting HTTP script, while a login takes whatever stands at the front.
 */
#include "sim/scripts.h"

#include "sim/requestrecord.h"

#include <utility>

namespace sim {

void Scripts::AddHttp(const std::string& obj, const std::string& dotype, int status, std::string body, bool once)
{
    m_http.push_back({ obj, dotype, { status, std::make_shared<const std::string>(std::move(body)) }, once });
}

std::optional<Scripts::HttpScript> Scripts::TakeHttp(const std::string& obj, const std::string& dotype)
{
    for (auto it = m_http.begin(); it != m_http.end(); ++it) {
        // The script's own values come first in Matches. An earlier script kept for every request
        // hides later ones that fit the same request.
        if (RequestRecord::Matches(it->obj, obj) && RequestRecord::Matches(it->dotype, dotype)) {
            // Copied before the erase, which destroys the entry; the copy shares the body's text.
            HttpScript reply = it->reply;
            if (it->once)
                m_http.erase(it);
            return reply;
        }
    }
    return std::nullopt;
}

void Scripts::AddLogin(LoginScript script)
{
    m_logins.push_back(std::move(script));
}

std::optional<Scripts::LoginScript> Scripts::TakeLogin()
{
    if (m_logins.empty())
        return std::nullopt;
    LoginScript script = std::move(m_logins.front());
    m_logins.pop_front();
    return script;
}

void Scripts::Clear()
{
    m_http.clear();
    m_logins.clear();
}

} // namespace sim
