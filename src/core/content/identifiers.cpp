/*
 * Derives stage file paths, ids and numbers by stripping the "stage_" prefix, and classifies
 * section ids by fixed substrings and a numbered-id pattern.
 */
#include "content/identifiers.h"

#include <QRegularExpression>

namespace vz::ids {

namespace {
const QString kStagePrefix = QStringLiteral("stage_");
const QString kStopoverWord = QStringLiteral("驻足");
}

QString stageFilePath(const QString &stageId)
{
    QString nn = stageId;
    // remove drops every occurrence, not only a leading one, and rightJustified pads but never
    // truncates: "stage_3" gives "03" and "123" stays "123".
    nn.remove(kStagePrefix);
    return QStringLiteral("assets/data/stage_") + nn.rightJustified(2, QLatin1Char('0')) + QStringLiteral(".json");
}

int stageNumber(const QString &stageId)
{
    QString rest = stageId;
    rest.remove(kStagePrefix);
    bool ok = false;
    // "stage_07" leaves "07", which reads as 7; an empty or non-numeric rest fails the conversion
    // and gives 0.
    const int n = rest.toInt(&ok, 10);
    return ok ? n : 0;
}

QString stageId(int number)
{
    // 7 gives "stage_07"; three-digit numbers keep all their digits.
    return kStagePrefix + QString::number(number).rightJustified(2, QLatin1Char('0'));
}

bool isNumberedSection(const QString &sectionId)
{
    // \d is ASCII-only here as in the handbook's rules; \z rather than $ so that a
    // trailing line feed does not match.
    static const QRegularExpression re(QStringLiteral(R"(^[0-9]+\.[0-9]+\z)"));
    return re.match(sectionId).hasMatch();
}

bool isStageStopover(const QString &sectionId, const QString &title)
{
    // Unlike isStopoverId, this also checks the title but does not accept a "_zhu" suffix.
    return sectionId == QLatin1String("zhu") || sectionId.contains(kStopoverWord) || title.contains(kStopoverWord);
}

bool isStopoverId(const QString &sectionId)
{
    return sectionId == QLatin1String("zhu") || sectionId.endsWith(QLatin1String("_zhu"))
        || sectionId.contains(kStopoverWord);
}

bool isNotice(const QString &sectionId, const QString &title)
{
    // Lower-casing the id first makes "XingZhe" match too; the title is compared as it is.
    return sectionId.toLower().contains(QLatin1String("xingzhe")) || title.contains(QStringLiteral("行者须知"));
}

} // namespace vz::ids
