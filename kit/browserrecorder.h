#pragma once

// The test side of the browser seam: every navigation, HTML text and script
// of the program is recorded. By default nothing reaches a real browser and
// an evaluated script answers from the installed answer function; with pass
// through on, the calls also go to the real browser.

#include <QPointer>
#include <QVariant>
#include <QWebEngineView>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class BrowserRecorder {
public:
    enum class Kind { Navigate, Html, Script, Evaluate };
    struct Call {
        Kind kind = Kind::Script;
        QPointer<QWebEngineView> view;
        std::string text; // the address, the HTML or the script
    };

    static BrowserRecorder& Install();
    static BrowserRecorder* Get();
    static void Uninstall();

    void SetPassThrough(bool on) { m_bPassThrough = on; }
    bool PassThrough() const { return m_bPassThrough; }

    // Answers evaluated scripts when pass through is off.
    using Answer = std::function<std::optional<QVariant>(QWebEngineView*, const std::string& script)>;
    void SetAnswer(Answer answer) { m_answer = std::move(answer); }

    const std::vector<Call>& Calls() const { return m_calls; }
    // The texts of the calls of one kind, optionally for one view only.
    std::vector<std::string> Texts(Kind kind, const QWebEngineView* view = nullptr) const;
    void Reset();

    // Used by the kit.
    void Record(Kind kind, QWebEngineView* view, const std::string& text);
    std::optional<QVariant> AnswerFor(QWebEngineView* view, const std::string& script) const;

private:
    bool m_bPassThrough = false;
    Answer m_answer;
    std::vector<Call> m_calls;
};

} // namespace kit
