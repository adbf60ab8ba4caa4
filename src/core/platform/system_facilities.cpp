/*
 * Connects the process starter and URL opener to Qt's QProcess::startDetached and
 * QDesktopServices::openUrl, passing their boolean results straight back.
 */
#include "platform/process_starter.h"
#include "platform/url_opener.h"

#include <QDesktopServices>
#include <QProcess>

namespace vz {

bool SystemProcessStarter::startDetached(const QString &program, const QStringList &arguments,
                                         const QString &workingDirectory)
{
    return QProcess::startDetached(program, arguments, workingDirectory);
}

bool DesktopUrlOpener::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace vz
