#pragma once

// The program's way into a browser view: navigation, local HTML and scripts.
// The program uses the real browser; a test installs kit::BrowserRecorder
// (kit/browserrecorder.h) to record every call.

#include <QVariant>

#include <functional>
#include <optional>
#include <string>

class QWebEngineView;

namespace kit {

// Loads an address (already encoded as it is to be sent) into the view.
void Navigate(QWebEngineView* view, const std::string& url);

// Shows an HTML text in the view (no address of its own).
void ShowHtml(QWebEngineView* view, const std::string& html);

// Runs a script in the view's current page and returns at once; done, when
// given, receives the script's result later.
void RunScript(QWebEngineView* view, const std::string& script, std::function<void(const QVariant&)> done = {});

// Runs a script and waits for its result, at most timeoutMs milliseconds
// (events are handled meanwhile); nothing on time-out or without a view.
std::optional<QVariant> EvaluateScript(QWebEngineView* view, const std::string& script, int timeoutMs);

} // namespace kit
