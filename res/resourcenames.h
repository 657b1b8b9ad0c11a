#pragma once

// Run-time look-up of the ids of resource.h by name and back.

// The number of an id name ("IDC_BTN_CLOSE"), or -1 when resource.h has none.
int ResourceIdByName(const char* name);

// The first id name with this number whose name starts with prefix ("IDW_"),
// or null.
const char* ResourceNameById(int id, const char* prefix);
