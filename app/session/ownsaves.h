#pragma once

// The records this desk saved lately. The server sends every desk, this one
// too, a change notice of each save: the notice that comes within a minute
// of this desk's own save is its echo, not another desk's change.

#include "app/session/change.h"
#include "app/session/noticepages.h"

#include <QDateTime>

#include <map>
#include <string>

namespace session {

class OwnSaves {
public:
    // A record this desk has just saved (type as the notices name it).
    void Note(const std::string& type, const std::string& id, const QDateTime& now);
    // Whether a notice of the record at now is the echo of this desk's own
    // save; the save is forgotten either way.
    bool TakeEcho(const std::string& type, const std::string& id, const QDateTime& now);

private:
    // By type and id ("contract/2026002"), the time of the save.
    std::map<std::string, QDateTime> m_saves;
};

// A notice ("update" or "del"; others tell nothing) about the record a form is
// editing is told in a box that names it, unless it is the echo of this
// desk's own save; the form keeps what the clerk typed.
void TellEditedRecordChanged(const std::string& type, const std::string& id, const std::string& mode,
    OwnSaves& ownSaves, const NoticePages& pages, const QDateTime& now, Change& change);

} // namespace session
