/*
 * Builds the devotional entries the screens show: lamp passages parsed from JSON, and weekday,
 * Sunday and fallback entries from factories that each fill a different set of fields. The display
 * methods read the lamp when one is present and the entry's own ref, text and note otherwise, so a
 * weekday entry carries its content only in its lamp. The seven Sunday rows are a static table
 * built on first use.
 */
#include "devotional/devotional_entry.h"

namespace vz {

namespace {

// A lamp member: "" when missing or null, nothing when it is not a string.
std::optional<QString> lampField(const Json &obj, const char *key)
{
    const auto it = obj.find(key);
    // Missing and null both read as empty text, so only a present non-string member rejects the
    // lamp.
    if (it == obj.end() || it->is_null())
        return QString();
    if (!it->is_string())
        return std::nullopt;
    return toQ(it->get_ref<const std::string &>());
}

} // namespace

std::optional<LampEntry> LampEntry::fromJson(const Json &obj)
{
    if (!obj.is_object())
        return std::nullopt;
    const auto stage = lampField(obj, "stage");
    const auto section = lampField(obj, "section");
    const auto ref = lampField(obj, "ref");
    const auto text = lampField(obj, "text");
    const auto interp = lampField(obj, "interp");
    // One bad member rejects the whole entry.
    if (!stage || !section || !ref || !text || !interp)
        return std::nullopt;
    return LampEntry{*stage, *section, *ref, *text, *interp};
}

DevotionalEntry DevotionalEntry::weekday(const LampEntry &lamp, const QString &sourceLabel)
{
    DevotionalEntry e;
    e.lamp = lamp;
    e.sourceLabel = sourceLabel;
    // Only the title is copied from the lamp; ref, text and note stay absent, and the display
    // methods read the lamp instead.
    e.title = lamp.ref;
    return e;
}

DevotionalEntry DevotionalEntry::sunday(const SundayRow &row)
{
    DevotionalEntry e;
    e.isSunday = true;
    e.ref = row.ref;
    e.text = row.text;
    e.note = row.note;
    // The constants are narrow literals, so they are decoded as UTF-8.
    e.sourceLabel = QString::fromUtf8(devotional::kSundaySourceLabel);
    e.title = QString::fromUtf8(devotional::kSundayTitle);
    return e;
}

DevotionalEntry DevotionalEntry::fallback()
{
    // Has neither a lamp nor isSunday, and its sourceLabel stays empty.
    DevotionalEntry e;
    e.ref = QStringLiteral("诗篇 23:1");
    e.text = QStringLiteral("耶和华是我的牧者，我必不至缺乏。");
    e.note = QStringLiteral("亮光经文暂未加载，请稍后再来。");
    e.title = QString::fromUtf8(devotional::kFallbackTitle);
    return e;
}

QString DevotionalEntry::displayRef() const
{
    // When a lamp is present its reference is always shown, even if ref is also set; the two
    // methods below follow the same rule.
    return lamp ? lamp->ref : ref.value_or(QString());
}

QString DevotionalEntry::displayText() const
{
    return lamp ? lamp->text : text.value_or(QString());
}

QString DevotionalEntry::displayCommentary() const
{
    return lamp ? lamp->interp : note.value_or(QString());
}

namespace devotional {

const QList<SundayRow> &sundayRows()
{
    // Built on first call and returned by reference, in fixed order.
    static const QList<SundayRow> rows{
        {QStringLiteral("希伯来书 10:25"),
         QStringLiteral("你们不可停止聚会，好像那些停止惯了的人，倒要彼此劝勉；既知道那日子临近，就更当如此。"),
         QStringLiteral("今天，去线下与肢体见面吧。信仰不是独行者的路，聚会是身体的需要。")},
        {QStringLiteral("马太福音 18:20"),
         QStringLiteral("因为无论在哪里，有两三个人奉我的名聚会，那里就有我在他们中间。"),
         QStringLiteral("周日，找两三个人，奉主的名相聚——祂应许在那里等你。")},
        {QStringLiteral("诗篇 133:1"), QStringLiteral("看哪，弟兄和睦同居，是何等的善，何等的美！"),
         QStringLiteral("今天别只对着屏幕亮光，去真实的团契里，尝尝弟兄和睦同居的善与美。")},
        {QStringLiteral("使徒行传 2:46"),
         QStringLiteral("他们天天同心合意恒切地在殿里，且在家中擘饼，存着欢喜、诚实的心用饭。"),
         QStringLiteral("初代教会没有线上聚会——他们面对面。今天，去见你的肢体。")},
        {QStringLiteral("箴言 27:17"), QStringLiteral("铁磨铁，磨出刃来；朋友相感，也是如此。"),
         QStringLiteral("一个人磨不出刃。今天去见一位能磨你的朋友，也让他被你磨。")},
        {QStringLiteral("传道书 4:9-10"),
         QStringLiteral("两个人总比一个人好，因为二人劳碌同得美好的果效。若是跌倒，这人可以扶起他的同伴；若是孤身跌倒，"
                        "没有别人扶起他来，这人就有祸了。"),
         QStringLiteral("周日，去教会，去小组——有人跌倒时，你在场。")},
        {QStringLiteral("周日寄语"),
         QStringLiteral("安息日，是神设立的礼物。放下工作，走进会众，去见那位活的主，也见祂的百姓。"),
         QStringLiteral("今天不读亮光经文——去线下聚会，让神透过祂的百姓对你说话。")},
    };
    return rows;
}

} // namespace devotional
} // namespace vz
