#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace vz {

// Where a file the program writes goes: the reader picks it in the system's save dialog.
// Behind this small interface so tests answer without a dialog. The program uses the
// dialog unless something else is installed.
class SaveFileChooser {
public:
    virtual ~SaveFileChooser();

    // The chosen path, or nothing when the reader cancelled. `proposedPath` is the folder
    // and file name offered first; `filter` as QFileDialog takes it ("PDF (*.pdf)").
    virtual QCoro::Task<std::optional<QString>> choose(QWidget *parent, QString title, QString proposedPath,
                                                       QString filter) = 0;

    static SaveFileChooser &current();
    // Installs a chooser (not owned); nullptr puts the dialog back.
    static void install(SaveFileChooser *chooser);
    // The reader's documents folder (the home folder when there is none).
    static QString documentsFolder();
};

// The system's save dialog, opened over the window without blocking the event loop.
class DialogSaveFileChooser final : public SaveFileChooser {
public:
    QCoro::Task<std::optional<QString>> choose(QWidget *parent, QString title, QString proposedPath,
                                               QString filter) override;
};

// Tests: records what was proposed and answers with a fixed path (or a cancel). Installs
// itself while it lives.
class MemorySaveFileChooser final : public SaveFileChooser {
public:
    explicit MemorySaveFileChooser(std::optional<QString> answer = std::nullopt);
    ~MemorySaveFileChooser() override;

    QCoro::Task<std::optional<QString>> choose(QWidget *parent, QString title, QString proposedPath,
                                               QString filter) override;

    std::optional<QString> answer;
    QStringList proposals;
};

} // namespace vz
