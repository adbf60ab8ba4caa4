/*
 * Declares the browser-opening interface, a desktop implementation, and a recorder that stores
 * each URL and returns a settable result.
 */
#pragma once

#include <QList>
#include <QUrl>

namespace vz {

// Opens an address in the default browser.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const QUrl &url) = 0;
};

class DesktopUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl &url) override;
};

class RecordingUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return result;
    }
    QList<QUrl> opened;
    bool result = true;
};

} // namespace vz
