#pragma once

// Where a control drawn into a page's skin stands when the page is resized:
// its skin position, with its right and bottom margins kept.

#include "kit/types.h"

class CUIWnd;

// The rectangle of the page's control placeholderId stretched with the page;
// the page's client rectangle when it has no such control.
CRect StretchedWithPage(const CUIWnd& page, int placeholderId);
