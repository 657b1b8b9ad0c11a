/*
 * Holds one process-wide script that answers message boxes, menus and modal windows and records
 * what was shown. Answers are queued beforehand and used up from the front as the program asks; an
 * empty queue falls back to a default. Speech records come from other threads and have their own
 * mutex, while the rest is kept without a lock.
 */
#include "kit/testresponder.h"

#include <algorithm>

namespace kit {
namespace {
TestResponder* g_responder = nullptr;
}

TestResponder& TestResponder::Install()
{
    // A second call gives the same object with its queues and records as they were; Reset clears
    // them.
    if (!g_responder)
        g_responder = new TestResponder;
    return *g_responder;
}

TestResponder* TestResponder::Get()
{
    return g_responder;
}

std::vector<std::string> TestResponder::BoxTexts() const
{
    std::vector<std::string> texts;
    for (const Box& b : m_boxes)
        texts.push_back(b.text);
    return texts;
}

void TestResponder::Reset()
{
    m_boxAnswers.clear();
    m_boxes.clear();
    m_boxHook = nullptr;
    m_menuChoices.clear();
    m_menus.clear();
    m_modals.clear();
    m_defaultModal = nullptr;
    m_modalCount = 0;
    m_bRealLoops = false;
    m_loopDrivers.clear();
    m_clock = 0;
    m_exeFolder.clear();
    m_printPdf.clear();
    std::lock_guard lock(m_speechMutex);
    m_speeches.clear();
    // Speeches still running will call EndSpeech later, so m_speaking is kept and the peak
    // restarts from it: with two running, it restarts at 2, not 0.
    m_mostAtOnce = m_speaking;
}

std::size_t TestResponder::BeginSpeech(const std::string& text)
{
    std::lock_guard lock(m_speechMutex);
    m_speeches.push_back({ text, false });
    m_mostAtOnce = std::max(m_mostAtOnce, ++m_speaking);
    return m_speeches.size() - 1;
}

void TestResponder::EndSpeech(std::size_t index, bool bSound)
{
    std::lock_guard lock(m_speechMutex);
    --m_speaking;
    if (index < m_speeches.size()) // a Reset may have come in between
        m_speeches[index].bSound = bSound;
}

std::vector<TestResponder::Speech> TestResponder::Speeches() const
{
    std::lock_guard lock(m_speechMutex);
    return m_speeches;
}

int TestResponder::MostAtOnce() const
{
    std::lock_guard lock(m_speechMutex);
    return m_mostAtOnce;
}

int TestResponder::SpeakingNow() const
{
    std::lock_guard lock(m_speechMutex);
    return m_speaking;
}

int TestResponder::AnswerBox(const std::string& text, const std::string& caption, unsigned type)
{
    // The hook runs before the queue is looked at, so it can still queue the answer for this very
    // box.
    if (m_boxHook) {
        // A copy: the hook may set another one.
        const BoxHook hook = m_boxHook;
        hook(text);
    }
    int answer;
    if (!m_boxAnswers.empty()) {
        answer = m_boxAnswers.front();
        m_boxAnswers.pop_front();
    } else {
        // The low four bits hold the button set; masking drops icon and other flags, so MB_YESNO
        // with an icon still answers IDYES.
        const unsigned buttons = type & 0xF;
        answer = (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? IDYES : IDOK;
    }
    RecordBox(text, caption, type, answer);
    return answer;
}

void TestResponder::RecordBox(const std::string& text, const std::string& caption, unsigned type, int answer)
{
    m_boxes.push_back({ text, caption, type, answer });
}

void TestResponder::RecordMenu(
    const std::vector<std::string>& items, const std::vector<int>& ids, const std::string& chosen)
{
    m_menus.push_back({ items, ids, chosen });
}

int TestResponder::ChooseMenu(
    const std::vector<std::string>& items, const std::vector<int>& ids, const std::vector<bool>& enabled)
{
    Menu menu { items, ids, {} };
    int chosen = 0;
    if (!m_menuChoices.empty()) {
        const std::string want = m_menuChoices.front();
        // The choice is used up even if no enabled item has its text; the menu then counts as
        // dismissed, with 0 returned and an empty text recorded. Of several matching items the
        // first enabled one wins.
        m_menuChoices.pop_front();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i] == want && enabled[i]) {
                chosen = ids[i];
                menu.chosen = want;
                break;
            }
    }
    m_menus.push_back(menu);
    return chosen;
}

bool TestResponder::TakeLoopDriver(LoopDriver& driver)
{
    // With no driver left, the caller's driver is not touched.
    if (m_loopDrivers.empty())
        return false;
    driver = std::move(m_loopDrivers.front());
    m_loopDrivers.pop_front();
    return true;
}

bool TestResponder::HandleModal(CUIWnd& wnd)
{
    ++m_modalCount;
    ModalHandler handler;
    if (!m_modals.empty()) {
        // Taken off the queue before it is called, so a window opened from inside the handler gets
        // the next one. The default handler is copied instead and stays for later windows.
        handler = std::move(m_modals.front());
        m_modals.pop_front();
    } else {
        handler = m_defaultModal;
    }
    if (!handler)
        return false;
    handler(wnd);
    return true;
}

} // namespace kit
