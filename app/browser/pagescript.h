#pragma once

// Reaching into the page a browser host shows: running a script text and
// reading an element.

#include <optional>
#include <string>

class CHtmlWndCtrl;

// Runs the text as script in the view's page; nothing happens without a
// view or before a page was put into it. The result is not read.
void RunPageScript(CHtmlWndCtrl* pView, const std::string& script);

// The value of the page's element of that id or name (the text of an
// element that has no value); nothing without a view, a page or such an
// element, or when the page does not answer within the wait.
std::optional<std::string> GetPageElement(CHtmlWndCtrl* pView, const std::string& name);

// How long GetPageElement waits for the page.
constexpr int kPageElementWaitMs = 5000;
