#pragma once

// The group icons of the contract, monitor and task trees (indexes 0 to 4),
// loaded by the main window when it is created.

#include "kit/imagelist.h"

extern CImageList g_ImageList;
