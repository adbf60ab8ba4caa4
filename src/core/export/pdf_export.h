#pragma once

#include "export/print_document.h"

#include <QList>
#include <QString>

// Lays a print document out on A4 paper and writes it as PDF with Qt's own writer:
// margins, the running head and a rule at the top of every page, "n / N" at the bottom,
// each Heading on a new page (kept with what follows), tables kept whole on one page
// whenever they fit one (a longer table breaks between rows and repeats its header row),
// text broken between lines, Greek and Hebrew runs in their own font.
namespace vz::print {

struct PdfLook {
    QString family = QStringLiteral("SimHei");
    QString scriptFamily = QStringLiteral("Times New Roman");
};

struct PdfResult {
    bool ok = false;
    int pages = 0;
    QString error;
    // For each block of the document, the page (from 0) it starts on; -1 for a block with
    // nothing to print.
    QList<int> blockPages;
};

PdfResult writePdf(const Document &doc, const QString &path, const PdfLook &look = {});

} // namespace vz::print
