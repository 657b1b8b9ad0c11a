#pragma once

// The settings that the pages read: the board's and the session's values of
// conf.ini, read at each login, and the transport note layout chosen last in
// the print settings. The main window holds them; the login page writes
// them.

struct PageSettings {
    int nRows = 0; // row
    int nColumns = 0; // column
    int nReceiptMinutes = 40; // huidantime
    int nReloadMinutes = 5; // Refreshtime
    int nShowTask = 0; // ShowTask
    int nPrintLayout = 0;
};
