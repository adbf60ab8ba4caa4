/*
 * Holds the fixed tables of the preface and conclusion pages and filters their JSON records. The
 * style and part tables are function-local statics built on first use. The record filters read
 * only "sections", "content", "id" and "subtitle", and keep file order.
 */
#include "content/framing_rules.h"

namespace vz::framing {

PrefaceStyle prefaceStyle(const QString &sectionId)
{
    static const QList<QPair<QString, PrefaceStyle>> styles{
        {QStringLiteral("核心视角概览"), {PrefaceIcon::Lightbulb, 0xFFD4A574, 0xFFFFF8E1}},
        {QStringLiteral("手册结构"), {PrefaceIcon::NumberedList, 0xFF8B7355, 0xFFFFFFFF}},
        {QStringLiteral("沙龙流程"), {PrefaceIcon::Schedule, 0xFF6B8E6B, 0xFFFFFFFF}},
        {QStringLiteral("特别安排"), {PrefaceIcon::Star, 0xFF8FA8C8, 0xFFFFFFFF}},
        {QStringLiteral("资源支持"), {PrefaceIcon::Folder, 0xFFA898C8, 0xFFFFFFFF}},
        {QStringLiteral("注意事项"), {PrefaceIcon::Warning, 0xFFE65100, 0xFFFFF3E0}},
        {QStringLiteral("每里路标"), {PrefaceIcon::Bookmark, 0xFF6B8E6B, 0xFFFFFFFF}},
    };
    // Linear search over seven entries with an exact, case-sensitive comparison; the first hit
    // wins.
    for (const auto &[id, style] : styles) {
        if (id == sectionId)
            return style;
    }
    // Any unlisted id, including an empty one, ends up here.
    return {PrefaceIcon::Article, 0xFF8B7355, 0xFFFFFFFF};
}

const QList<HandbookPart> &handbookParts()
{
    // Built once and returned by reference, so every caller sees the same five parts in the same
    // order.
    static const QList<HandbookPart> parts{
        {QStringLiteral("第一部分"), QStringLiteral("从根源出发"), QStringLiteral("第一至五程"), 0xFFD4A574},
        {QStringLiteral("第二部分"), QStringLiteral("次序与节奏"), QStringLiteral("第六至十程"), 0xFF8FBC8F},
        {QStringLiteral("第三部分"), QStringLiteral("持家与守护"), QStringLiteral("第十一至十四程"), 0xFFC9B896},
        {QStringLiteral("第四部分"), QStringLiteral("同行与盐光"), QStringLiteral("第十五至十九程"), 0xFF8FA8C8},
        {QStringLiteral("第五部分"), QStringLiteral("足迹与传承"), QStringLiteral("第二十至二十四程"), 0xFFA898C8},
    };
    return parts;
}

std::optional<QString> titleBarSubtitle(const Json &file)
{
    if (!file.is_object())
        return std::nullopt;
    const auto it = file.find("subtitle");
    // A null subtitle is not a string and so gives nothing, while an empty string still passes.
    if (it == file.end() || !it->is_string())
        return std::nullopt;
    return toQ(it->get_ref<const std::string &>());
}

QList<Json> shownPrefaceSections(const Json &preface)
{
    QList<Json> shown;
    for (const Json &section : jsonArray(preface, "sections")) {
        // A section whose content text is empty is dropped.
        if (!jsonString(section, "content").isEmpty())
            shown.append(section);
    }
    return shown;
}

QStringList closingTexts(const Json &conclusion)
{
    QStringList texts;
    for (const Json &section : jsonArray(conclusion, "sections")) {
        const QString content = jsonString(section, "content");
        // Both conditions must hold: an exact "结语" id and non-empty content.
        if (jsonString(section, "id") == QStringLiteral("结语") && !content.isEmpty())
            texts.append(content);
    }
    return texts;
}

} // namespace vz::framing
