/*
 * Posts a request, shows the sender's text for a failure, and returns the reply either way.
 */
#include "app/postorsay.h"

#include "app/net/session.h"
#include "kit/seams.h"

#include <QPointer>
#include <QWidget>

net::Reply PostOrSay(QWidget* pOwner, const std::string& url, const Json::Value& request, const net::FailureSays& says,
    const net::PostOptions& options)
{
    const QPointer<QWidget> owner(pOwner);
    net::Reply reply = net::Post(url, request, options);
    // A null say means no box. The caption is the say's own if it has one, else g_strBoxName.
    if (const net::Say* pSay = net::FailureSay(reply, says))
        kit::MessageBox(owner.data(), pSay->TextFor(reply), pSay->Caption().value_or(g_strBoxName), MB_OK);
    return reply;
}
