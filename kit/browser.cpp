/*
 * Hands navigation, HTML and scripts to a web view, offering each call first to the recorder when
 * one is installed. Without a recorder, or with its pass-through on, the call reaches the real
 * view; otherwise it ends at the record. Evaluating a script turns the page's asynchronous answer
 * into a return value by running a nested event loop until the answer or a timer ends it.
 */
#include "kit/browser.h"

#include "kit/browserrecorder.h"
#include "kit/seams.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

namespace kit {

namespace {

// Whether the call goes on to the real browser.
bool Record(BrowserRecorder::Kind kind, QWebEngineView* view, const std::string& text)
{
    BrowserRecorder* r = BrowserRecorder::Get();
    if (!r)
        return true;
    r->Record(kind, view, text);
    return r->PassThrough();
}

} // namespace

void Navigate(QWebEngineView* view, const std::string& url)
{
    // The null test comes first, so a call without a view is not recorded either.
    if (!view || !Record(BrowserRecorder::Kind::Navigate, view, url))
        return;
    // The address is sent as it is: its percent-escapes are kept.
    view->load(QUrl::fromEncoded(QByteArray::fromStdString(url), QUrl::TolerantMode));
}

void ShowHtml(QWebEngineView* view, const std::string& html)
{
    if (!view || !Record(BrowserRecorder::Kind::Html, view, html))
        return;
    view->setHtml(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));
}

void RunScript(QWebEngineView* view, const std::string& script, std::function<void(const QVariant&)> done)
{
    if (!view || !Record(BrowserRecorder::Kind::Script, view, script))
        return;
    const QString source = QString::fromUtf8(script.data(), static_cast<qsizetype>(script.size()));
    if (done)
        view->page()->runJavaScript(source, 0, std::move(done));
    else
        view->page()->runJavaScript(source);
}

std::optional<QVariant> EvaluateScript(QWebEngineView* view, const std::string& script, int timeoutMs)
{
    if (!view)
        return std::nullopt;
    if (BrowserRecorder* r = BrowserRecorder::Get()) {
        r->Record(BrowserRecorder::Kind::Evaluate, view, script);
        if (!r->PassThrough())
            return r->AnswerFor(view, script);
    }
    // The answer may come after the wait has ended; it then finds no loop.
    struct State {
        QEventLoop* loop = nullptr;
        std::optional<QVariant> result;
    };
    // Shared with the script's callback, which may run after this function has returned.
    auto state = std::make_shared<State>();
    QEventLoop loop;
    state->loop = &loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QPointer<QWebEngineView> guard(view);
    view->page()->runJavaScript(
        QString::fromUtf8(script.data(), static_cast<qsizetype>(script.size())), 0, [state](const QVariant& value) {
            state->result = value;
            if (state->loop)
                state->loop->quit();
        });
    // An answer that is already here has called quit before the loop started, which would not end
    // a later exec.
    if (!state->result) {
        timer.start(std::max(0, timeoutMs));
        // Pushes and timers are handled meanwhile, as in a modal loop.
        const ModalScope modal;
        loop.exec();
    }
    state->loop = nullptr;
    // An event handled during the wait may have deleted the view; even an answer that did arrive
    // is then dropped.
    if (!guard)
        return std::nullopt;
    return state->result;
}

} // namespace kit
