#pragma once

// Window constants and small value types that the program's windows share,
// in the form the client's code has always used them.

#include <QRect>

#include <cstdint>

// Results of modal windows and message boxes.
enum : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

// Message box buttons and icons.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100, // the second button is the default
};

// Notification codes that controls send to the window that holds them.
enum : int {
    BN_CLICKED = 0,
    CBN_SELCHANGE = 1,
    CBN_DBLCLK = 2,
    CBN_SETFOCUS = 3,
    CBN_KILLFOCUS = 4,
    CBN_EDITCHANGE = 5,
    CBN_DROPDOWN = 7,
    CBN_SELENDOK = 9,
    EN_SETFOCUS = 0x100,
    EN_KILLFOCUS = 0x200,
    EN_CHANGE = 0x300,
    NM_CLICK = -2,
    NM_DBLCLK = -3,
    NM_RETURN = -4,
    NM_RCLICK = -5,
    LVN_ITEMCHANGED = -101,
    LVN_COLUMNCLICK = -108,
    LVN_KEYDOWN = -155,
    TVN_SELCHANGED = -402,
    TVN_CHECKCHANGED = -499,
    DTN_DATETIMECHANGE = -759,
    SB_POSCHANGED = -900,
};

// Show commands.
enum : int {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_SHOW = 5,
};

// Size notification types.
enum : int {
    SIZE_RESTORED = 0,
    SIZE_MINIMIZED = 1,
    SIZE_MAXIMIZED = 2,
};

using DWORD_PTR = std::uintptr_t;

// A rectangle by its edges; right and bottom are one past the last pixel.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    CRect() = default;
    CRect(int l, int t, int r, int b)
        : left(l)
        , top(t)
        , right(r)
        , bottom(b)
    {
    }
    explicit CRect(const QRect& r)
        : left(r.left())
        , top(r.top())
        , right(r.left() + r.width())
        , bottom(r.top() + r.height())
    {
    }

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
    bool PtInRect(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    QRect ToQRect() const { return QRect(left, top, Width(), Height()); }
    bool operator==(const CRect&) const = default;
};

// What a control tells its window along with a notification code.
struct NotifyInfo {
    int id = 0; // the control's id
    int code = 0; // the notification code
    int item = -1; // list row, or -1
    int subItem = -1; // list column, or -1
    void* treeItem = nullptr; // tree item (HTREEITEM), or null
    bool checkChanged = false; // a check box of the row or item changed
    bool checked = false; // its new state
    bool selected = false; // the row or item is selected now
    int key = 0; // the key of LVN_KEYDOWN
    QPoint pos; // the cursor in the control's co-ordinates
};
