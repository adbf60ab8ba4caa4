#pragma once

#include "handbook/handbook_files.h"

#include <QList>
#include <QString>

// The handbook validator behind `vuzered-handbook check`: the shape of every file, the
// identifiers, the section counts, the parse of every section, the scripture passages,
// the preface cards and the closing section, and whether the generated indexes are up to
// date. It also counts the markup forms the handbook uses.
namespace vz::handbook {

// Bounds the screens stay quick within: longer stage lists and section texts would freeze
// the stage and section pages and take more memory than a reader's machine may have.
inline constexpr int kMaxSectionsPerStage = 200;
inline constexpr qsizetype kMaxSectionChars = 100000; // characters (code points) of one text

struct CoverageRow {
    QString group; // "标题", "经文", "表格", …
    QString form;  // what is counted
    int count = 0;
};

struct CheckReport {
    QList<Problem> problems;
    QList<CoverageRow> coverage;
    qint64 folderBytes = 0;
    int fileCount = 0;
    int stageCount = 0;
    int sectionCount = 0; // records of all stage files
    int lampCount = 0;
    QString longestFile;    // "stage_16.json"
    QString longestSection; // "16.2"
    qsizetype longestChars = 0; // characters (code points) of its text

    bool ok() const { return problems.isEmpty(); }
};

CheckReport checkHandbook(const QString &dir);

// The coverage table, the sizes and the verdict, for the terminal.
QString formatReport(const CheckReport &report);

} // namespace vz::handbook
