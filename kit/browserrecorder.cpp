/*
 * Holds the one recorder of the process and the browser calls given to it. Get returns null before
 * Install and after Uninstall, so callers test the pointer each time.
 */
#include "kit/browserrecorder.h"

#include <memory>

namespace kit {

namespace {
std::unique_ptr<BrowserRecorder> g_recorder;
}

BrowserRecorder& BrowserRecorder::Install()
{
    // A second install keeps the existing recorder with its calls and settings.
    if (!g_recorder)
        g_recorder = std::make_unique<BrowserRecorder>();
    return *g_recorder;
}

BrowserRecorder* BrowserRecorder::Get()
{
    return g_recorder.get();
}

void BrowserRecorder::Uninstall()
{
    g_recorder.reset();
}

std::vector<std::string> BrowserRecorder::Texts(Kind kind, const QWebEngineView* view) const
{
    std::vector<std::string> texts;
    // The view pointers clear themselves: calls of a deleted view are found only when no view is
    // given.
    for (const Call& call : m_calls)
        if (call.kind == kind && (!view || call.view == view))
            texts.push_back(call.text);
    return texts;
}

void BrowserRecorder::Reset()
{
    m_calls.clear();
    m_answer = nullptr;
    m_bPassThrough = false;
}

void BrowserRecorder::Record(Kind kind, QWebEngineView* view, const std::string& text)
{
    m_calls.push_back({ kind, view, text });
}

std::optional<QVariant> BrowserRecorder::AnswerFor(QWebEngineView* view, const std::string& script) const
{
    if (!m_answer)
        return std::nullopt;
    return m_answer(view, script);
}

} // namespace kit
