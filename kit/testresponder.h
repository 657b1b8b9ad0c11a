#pragma once

// The test side of the kit's seams: message boxes, popup menus and modal
// windows are answered from a script and recorded, the clock and the
// executable's folder are set.

#include "kit/types.h"

#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class CUIWnd;
class QWidget;

namespace kit {

class TestResponder {
public:
    struct Box {
        std::string text;
        std::string caption;
        unsigned type = 0;
        int answer = 0;
    };
    struct Menu {
        std::vector<std::string> items; // texts of the enabled and disabled items
        std::vector<int> ids;
        std::string chosen; // the text chosen, or empty
    };

    // Installs the responder: from now on nothing blocks on a person.
    static TestResponder& Install();
    // The responder, or null when the real seams are in use.
    static TestResponder* Get();

    // Message boxes: answered in order from the queue; with an empty queue
    // the first button (IDOK or IDYES) is pressed.
    void QueueBoxAnswer(int answer) { m_boxAnswers.push_back(answer); }
    const std::vector<Box>& Boxes() const { return m_boxes; }
    std::vector<std::string> BoxTexts() const;
    // Called with each box's text as it is shown, before it is answered:
    // what the program meets while a real box waits (a pushed message
    // handled in its loop) is played here.
    using BoxHook = std::function<void(const std::string& text)>;
    void SetBoxHook(BoxHook hook) { m_boxHook = std::move(hook); }

    // Popup menus: the next menu chooses the item of this text; with an
    // empty queue the menu is dismissed.
    void QueueMenuChoice(const std::string& itemText) { m_menuChoices.push_back(itemText); }
    const std::vector<Menu>& Menus() const { return m_menus; }

    // Modal windows: each one that opens is handed to the next handler of
    // the queue once it is shown; with no handler, to the default handler;
    // with neither it ends with IDCANCEL.
    using ModalHandler = std::function<void(CUIWnd&)>;
    void QueueModal(ModalHandler handler) { m_modals.push_back(std::move(handler)); }
    void SetDefaultModal(ModalHandler handler) { m_defaultModal = std::move(handler); }
    int ModalCount() const { return m_modalCount; }

    // Real loops: with this set, message boxes, popup menus and modal windows
    // are not answered from the queues above but run their own nested loops
    // as in the program, where pushes, notices and timers are handled. Each
    // one, once its loop runs, is handed to the next driver of the queue
    // (called from inside the loop), which answers it with real input
    // events on the box, the menu or the window; with no driver left it is
    // closed (kit::EndLoop: a box as by Escape, a menu with nothing chosen,
    // a window with IDCANCEL). Boxes and menus are recorded as above.
    using LoopDriver = std::function<void(QWidget& loop)>;
    void SetRealLoops(bool bReal) { m_bRealLoops = bReal; }
    bool RealLoops() const { return m_bRealLoops; }
    void QueueLoopDriver(LoopDriver driver) { m_loopDrivers.push_back(std::move(driver)); }

    // The clock: set, or 0 for the real time.
    void SetClock(std::time_t t) { m_clock = t; }
    void AdvanceClock(std::time_t seconds) { m_clock += seconds; }
    std::time_t Clock() const { return m_clock; }

    // The executable's folder, or empty for the real one.
    void SetExeFolder(const std::string& folder) { m_exeFolder = folder; }
    const std::string& ExeFolder() const { return m_exeFolder; }

    // Printing: the default printer is this PDF file, or none when empty
    // (nothing reaches a real printer in a test).
    void SetPrintToPdf(const std::string& path) { m_printPdf = path; }
    const std::string& PrintPdf() const { return m_printPdf; }

    // Speech: the program synthesises each announcement without a sound
    // device and records it here, from its speech threads. Speeches() lists
    // the texts in the order they began; MostAtOnce() is the largest number
    // that were being spoken at the same moment.
    struct Speech {
        std::string text;
        bool bSound = false; // the synthesis gave a sound that is not silence
    };
    std::size_t BeginSpeech(const std::string& text); // returns the speech's index
    void EndSpeech(std::size_t index, bool bSound);
    std::vector<Speech> Speeches() const;
    int MostAtOnce() const;
    int SpeakingNow() const;

    // Forgets everything recorded and queued, and the clock and folder.
    void Reset();

    // Used by the kit.
    int AnswerBox(const std::string& text, const std::string& caption, unsigned type);
    int ChooseMenu(
        const std::vector<std::string>& items, const std::vector<int>& ids, const std::vector<bool>& enabled);
    // Hands the window to its handler; false when there is none (the window
    // then ends with IDCANCEL).
    bool HandleModal(CUIWnd& wnd);
    // Real loops: the next driver, false when none is left; what a real box
    // and menu showed and gave.
    bool TakeLoopDriver(LoopDriver& driver);
    void RecordBox(const std::string& text, const std::string& caption, unsigned type, int answer);
    void RecordMenu(const std::vector<std::string>& items, const std::vector<int>& ids, const std::string& chosen);

private:
    std::deque<int> m_boxAnswers;
    std::vector<Box> m_boxes;
    BoxHook m_boxHook;
    std::deque<std::string> m_menuChoices;
    std::vector<Menu> m_menus;
    std::deque<ModalHandler> m_modals;
    ModalHandler m_defaultModal;
    int m_modalCount = 0;
    bool m_bRealLoops = false;
    std::deque<LoopDriver> m_loopDrivers;
    std::time_t m_clock = 0;
    std::string m_exeFolder;
    std::string m_printPdf;
    mutable std::mutex m_speechMutex;
    std::vector<Speech> m_speeches;
    int m_speaking = 0;
    int m_mostAtOnce = 0;
};

} // namespace kit
