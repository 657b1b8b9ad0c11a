#pragma once

// The fetches of the records a change notice names ("1016", markers "1017"):
// those of one notice are made together (at most four at a time, under one
// counted wait) before its elements are applied in order, and each element's
// fetch is taken from here; one fetch alone is made as its element is
// handled.

#include "app/session/poster.h"

#include <json/json.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace session {

struct NoticeFetch {
    std::string obj, dotype, id, url, tag;
    std::optional<std::string> reply {}; // none: the post failed
    bool givenUp = false; // the user ended the wait ("取消") before it came
    bool taken = false;
};

// The fetch that handling an element of a "1016" notice makes, if any (the
// elements of this desk's creater only).
std::optional<NoticeFetch> NoticeFetchOf(const Json::Value& element);

class NoticeFetches {
public:
    explicit NoticeFetches(Poster& poster)
        : m_poster(poster)
    {
    }

    // Makes the fetches of one notice together and keeps them; false when
    // the user gave the wait up (the fetches given up are marked).
    bool Prefetch(std::vector<NoticeFetch> fetches);
    // Whether the kept fetch of that index was given up.
    bool GivenUp(std::size_t index) const;
    // The reply of the changed record: a kept one not taken yet, else posted
    // now; none when the post failed. With a tag the request (and with
    // bTraceReply the reply) is traced after it.
    std::optional<std::string> Fetch(const std::string& obj, const std::string& dotype, const std::string& id,
        const std::string& url, const std::string& tag, bool bTraceReply);
    // Where the fetches and the notice's other requests go.
    Poster& GetPoster() const { return m_poster; }
    // The notice is done: nothing is kept.
    void Clear() { m_fetches.clear(); }

private:
    Poster& m_poster;
    std::vector<NoticeFetch> m_fetches;
};

} // namespace session
