// A marker appended to the record list, as the tests of several units set
// their plants and sites up.
#pragma once

#include "app/model/records.h"

inline void AddMarker(const char* id, const char* name, const char* flag, const char* lat1, const char* lng1,
    const char* lat2, const char* lng2)
{
    MarkerRecord* m = AppendMarker();
    m->id = id;
    m->name = name;
    m->flag = flag;
    m->lat1 = lat1;
    m->lng1 = lng1;
    m->lat2 = lat2;
    m->lng2 = lng2;
}
