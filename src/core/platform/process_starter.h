#pragma once

#include <QString>
#include <QStringList>
#include <QList>

namespace vz {

// Starts an operating-system process without waiting for it.
class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    // Returns false when the process could not be started.
    virtual bool startDetached(const QString &program, const QStringList &arguments,
                               const QString &workingDirectory) = 0;
};

class SystemProcessStarter final : public ProcessStarter {
public:
    bool startDetached(const QString &program, const QStringList &arguments,
                       const QString &workingDirectory) override;
};

// Records every start; answers with `result`.
class RecordingProcessStarter final : public ProcessStarter {
public:
    struct Call {
        QString program;
        QStringList arguments;
        QString workingDirectory;
    };
    bool startDetached(const QString &program, const QStringList &arguments,
                       const QString &workingDirectory) override
    {
        calls.append({program, arguments, workingDirectory});
        return result;
    }
    QList<Call> calls;
    bool result = true;
};

} // namespace vz
