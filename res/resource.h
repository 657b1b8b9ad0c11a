#pragma once

// Every skin window (IDW_), control (IDC_) and resource number of the client.
// One line an id: "#define NAME NUMBER". The skin files name their windows
// and controls by these names.

// Program icon and caption
#define IDR_MAINFRAME 128

// Main window
#define IDW_MAIN 1000
#define IDC_BTN_MIN 1001
#define IDC_CHK_MAX 1002
#define IDC_BTN_CLOSE 1003
#define IDC_BTN_SETTING 1004
#define IDC_RAD_MENU_USER 1005
#define IDC_RAD_MENU_HETONG 1006
#define IDC_RAD_MENU_XIELIAO 1007
#define IDC_RAD_MENU_RENWUDAN 1008
#define IDC_RAD_MENU_QUORLEN 1009
#define IDC_RAD_MENU_JIANKONG 1010
#define IDC_STA_LOGIN_H_USER 1011
#define IDC_STA_LOGIN_H_USERNAME 1012
#define IDC_BTN_LOGIN_LOGOUT 1013
#define IDC_STA_VER 1014
#define IDC_RAD_REPORT 1015

// Login page

// Task sheet page

// Dispatch board page

// Task card

// Vehicle icon

// Vehicle status strip

// Task and vehicle dispatch windows

// Management toolbar

// Contract page

// Marker page

// Monitor page

// Customer pages

// Driver pages

// Vehicle management page

// Alarm pop-up and alarm list

// Report page

// Browser host

// Other windows

// Bitmaps

// Menu commands
