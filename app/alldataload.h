#pragma once

// The "alldata" request, and its reply applied as the full load (Fresh: the
// records with the rows, tree items and combo entries that show them) or the
// reload (Update: the records, their cards and icons). The windows answer
// while it runs, and nothing else of the program does.

#include "app/model/loadapply.h"
#include "app/net/postreply.h"

#include <string>

class Presenter;
namespace session {
class NoticePages;
}

// Posts the "alldata" request; the reply is taken into room.
net::Reply PostAllData(std::string room);

// Every document of the reply, in order, written to the records by the
// session and shown by the presenter. taskCount: the tasks with cards.
void ApplyAllData(
    const net::Reply& reply, Presenter& presenter, session::NoticePages& pages, int& taskCount, LoadPolicy policy);
