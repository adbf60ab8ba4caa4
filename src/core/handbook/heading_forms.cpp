#include "handbook/heading_forms.h"

#include <array>

namespace vz::handbook {

namespace {

constexpr std::array<QStringView, kKindCount> kIcons{u"🔦", u"💡", u"🚶", u"👣", u"🌊", u"🗺", u"⚠️"};

} // namespace

const QList<HeadingForm> &headingForms()
{
    // Kept in step with the parser's table; tst_handbook_check parses every form to make
    // sure each one opens a block of its kind.
    static const QList<HeadingForm> forms{
        {0, u"🔦核心视角"}, {0, u"🔦 核心视角"}, {0, u"🔦【核心视角】"}, {0, u"核心视角："}, {0, u"【核心视角】"},
        {1, u"💡【路上的灯】"}, {1, u"💡 路上的灯"}, {1, u"💡路上的灯"}, {1, u"💡  【路上的灯】"},
        {1, u"【路上的灯】"}, {1, u"季度复盘模板"},
        {2, u"🚶 【同是路人】"}, {2, u"🚶🚶同是路人"}, {2, u"🚶【同是路人】"}, {2, u"🚶 同是路人"}, {2, u"🚶同是路人"},
        {3, u"👣 【过来人的脚印】"}, {3, u"👣👣过来人"}, {3, u"👣👣"}, {3, u"👣 过来人的脚印"},
        {3, u"👣【过来人的脚印】"}, {3, u"👣过来人的脚印"}, {3, u"👣过来人"},
        {4, u"🌊 【井边叩问】"}, {4, u"🌊【井边叩问】"}, {4, u"🌊 井边叩问"}, {4, u"🌊  【井边叩问】"}, {4, u"🌊井边叩问"},
        {5, u"🗺 【今日当行的路】"}, {5, u"🗺【今日当行的路】"}, {5, u"🗺 今日当行的路"}, {5, u"🗺  【今日当行的路】"},
        {5, u"🗺今日当行的路"},
        {6, u"⚠️ 【行者须知"}, {6, u"⚠️【行者须知"}, {6, u"⚠️ 行者须知"}, {6, u"⚠️  【行者须知"}, {6, u"⚠️行者须知"},
        {6, u"⚠【行者须知"}, {6, u"⚠ 行者须知"}, {6, u"⚠  【行者须知"}, {6, u"⚠行者须知"}, {6, u"行者须知】"},
        {6, u"【行者须知】"}, {6, u"⚠️ 文化敏感提示"}, {6, u"⚠️ 领路人实用指引"}, {6, u"⚠️ 心理安全机制"},
        {6, u"⚠️ 原则层面的讨论"}, {6, u"⚠️ 危机识别与处理"}, {6, u"⚠️ 注意事项"},
    };
    return forms;
}

QStringView kindIcon(int rank)
{
    return rank >= 0 && rank < kKindCount ? kIcons[rank] : QStringView();
}

QList<HeadingUse> headingsUsed(QStringView text)
{
    const QList<HeadingForm> &forms = headingForms();
    std::array<qsizetype, kKindCount> earliest;
    earliest.fill(-1);
    for (const HeadingForm &form : forms) {
        const qsizetype at = text.indexOf(form.text);
        if (at >= 0 && (earliest[form.rank] < 0 || at < earliest[form.rank]))
            earliest[form.rank] = at;
    }
    QList<HeadingUse> uses;
    for (int rank = 0; rank < kKindCount; ++rank) {
        if (earliest[rank] < 0)
            continue;
        const QStringView rest = text.sliced(earliest[rank]);
        int best = -1;
        for (int f = 0; f < forms.size(); ++f) {
            if (forms[f].rank == rank && rest.startsWith(forms[f].text)
                && (best < 0 || forms[f].text.size() > forms[best].text.size()))
                best = f;
        }
        uses.append({rank, best, earliest[rank]});
    }
    return uses;
}

} // namespace vz::handbook
