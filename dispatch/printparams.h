#pragma once

// What a print-out is drawn from, handed by value from the dispatch results
// window through the print preview and its page window to the drawing
// routine. Everything is copied when the print windows open: nothing points
// into the record lists or into another window while they run.

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>

class CDrawSurface;

// The task of a transport note as it stood when the print windows opened,
// with its customer (through its contract) and its plant's name.
struct NoteTaskCopy {
    std::string ht_num, bianhao, gd_name, sg_site, kangshen, jz_type, Complete, slump, pb_num, proportion, distance;
    std::string strCustomer; // empty when the contract or its customer is missing
    std::string strPlant; // empty when the plant marker is missing
};

// The texts of the chosen row of the dispatch results list.
struct NoteRowTexts {
    std::string strNbId; // "内部编号"
    std::string strVolume; // "运输方量"
    std::string strProject; // "工程名称"
    std::string strGrade; // "标号"
    std::string strDriver; // "驾驶员"
    std::string strTrip; // the vehicle's trip of the task, counted from its first note
};

struct PrintParams {
    int nRowCount = 0; // rows of a report (0 for the transport note)
    int nPageCount = 1; // set by the preview
    int nPage = 0; // current page; for the transport note the row of the results list
    bool bPrinting = false; // false: the preview, true: the printer
    QPointer<QWidget> pOwner; // owner of the print-out's message boxes
    int nLayout = 0; // 0 to 3
    std::optional<NoteTaskCopy> task; // none: the task was not in the task list
    NoteRowTexts row;
};

// How a drawing went.
enum class PrintOutcome {
    Drawn,
    NothingToDraw, // no task: nothing was drawn or printed
    DocFailed, // the printer's document could not be started
    PageFailed, // the page could not be started; the document was aborted
    JobFailed, // drawn, but the printer did not take the document
};

// A drawing routine of the print windows.
using PrintRoutine = PrintOutcome (*)(CDrawSurface& surface, const PrintParams& params);
