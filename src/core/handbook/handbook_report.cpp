/*
 * Renders a CheckReport as terminal text. The coverage rows come first, under their group names,
 * followed by a count of unused heading patterns. Then come the handbook counts and folder size,
 * the longest section, and finally OK or every problem line.
 */
#include "handbook/handbook_check.h"

#include <QLocale>
#include <QTextStream>

namespace vz::handbook {

QString formatReport(const CheckReport &report)
{
    QString out;
    QTextStream s(&out);
    s << "Markup forms in use (sections, notices and stopovers of every stage):\n";
    QString group;
    int headings = 0;
    int unusedHeadings = 0;
    for (const CoverageRow &row : report.coverage) {
        // A group header is printed each time the group changes, so a group whose rows are not
        // adjacent gets its header repeated.
        if (row.group != group) {
            group = row.group;
            s << "  " << group << '\n';
        }
        s << QStringLiteral("    %1  %2\n").arg(row.count, 5).arg(row.form);
        // Only rows of the heading group feed the unused-pattern line.
        if (row.group == QStringLiteral("标题")) {
            ++headings;
            if (row.count == 0)
                ++unusedHeadings;
        }
    }
    s << QStringLiteral("  %1 of %2 heading patterns unused\n\n").arg(unusedHeadings).arg(headings);

    // The C locale keeps the byte figure independent of the user's locale settings.
    const QLocale c = QLocale::c();
    s << QStringLiteral("Handbook: %1 stages, %2 section records, %3 lamps\n")
             .arg(report.stageCount)
             .arg(report.sectionCount)
             .arg(report.lampCount);
    s << QStringLiteral("Folder: %1 bytes (%2 KiB) in %3 files\n")
             .arg(c.toString(report.folderBytes))
             .arg(report.folderBytes / 1024)
             .arg(report.fileCount);
    // A report with no measured section omits the longest-section line.
    if (report.longestChars > 0)
        s << QStringLiteral("Longest section: %1, section %2, %3 characters\n")
                 .arg(report.longestFile, report.longestSection)
                 .arg(report.longestChars);
    s << '\n';
    if (report.ok()) {
        s << "OK: the handbook passes every check.\n";
    } else {
        s << QStringLiteral("FAILED: %1 problem(s)\n").arg(report.problems.size());
        for (const Problem &p : report.problems)
            s << "  " << p.text() << '\n';
    }
    s.flush();
    return out;
}

} // namespace vz::handbook
