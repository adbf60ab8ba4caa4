/*
 * Shows the privacy policy as a fixed, read-only page built from a table of sections compiled into
 * the program. The constructor puts a title bar over a scrolling column on the paper page colour,
 * then adds the page heading, the update line, and, for each entry of kSections in order, a bold
 * heading and a selectable body with lines spaced at 1.8. Every colour is a fixed value passed
 * through theme::inkOnPaper before use, and all text sizes are fixed rather than following the
 * reader's text size. Each section's labels carry the object names policyHeading and policyBody.
 */
#include "screens/account/privacy_policy_screen.h"

#include "screens/account/page_text.h"
#include "text/ecma.h"
#include "theme/paper.h"
#include "theme/theme.h"
#include "widgets/title_bar.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vz {

namespace {

constexpr QRgb kHeadingColor = 0xFF3A2A1A;
constexpr QRgb kBodyColor = 0xFF5D4037;
constexpr QRgb kDateColor = 0xFF8D7B6A;
constexpr int kMargin = 20;
constexpr int kMaxWidth = 760;
// Gap placed after the update line and after each section's body.
constexpr int kSectionGap = 20;

// One section of the policy: a heading and a body shown without its surrounding blanks.
struct PolicySection {
    // Both strings are UTF-8 and are converted with QString::fromUtf8 when shown.
    const char *heading;
    const char *body;
};

// The policy as published (version V2). Bodies keep the blank lines of their source;
// they are trimmed when shown.
const PolicySection kSections[] = {
    {"一、我们收集的信息", R"(
《Vuzered》（以下简称“本应用”）由领队团队运营。为向您提供服务，我们会收集以下信息：
1. 账号标识：随机生成的设备标识（UUID），不包含您的姓名、电话号码或任何可直接识别您身份的信息；
2. 阅读进度与学习数据：您已阅读的程、里及阅读进度，用于在多台设备之间同步；
3. 检查更新所需信息：设备标识、当前版本号和平台类型（Android 或 Windows），用于判断是否需要更新及分批发布；
4. 设备型号与操作系统版本：用于改进产品。
我们不会收集您的真实姓名、身份证号、精确位置、通讯录、短信、相册或通话记录，也不会读取您的剪贴板。您无需实名注册即可使用本应用。
    )"},
    {"二、信息的使用目的", R"(
我们收集的信息仅用于以下目的：
1. 提供课程内容，并在多台设备之间同步阅读进度；
2. 分发应用更新；
3. 保障账号与系统安全，防止滥用；
4. 依照法律法规的要求配合监管。
    )"},
    {"三、第三方服务", R"(
本应用使用以下第三方服务：
1. Cloudflare（美国公司）：为网站和接口提供网络传输、加密与安全防护，您的访问将经过其网络；
2. 云数据库服务商：存储账号与阅读进度数据，传输全程加密。
除提供服务所必需的情形外，我们绝不会向任何第三方提供、出售、出租或交换您的个人信息。
    )"},
    {"四、信息存储与安全", R"(
1. 所有网络传输均采用 HTTPS/TLS 加密，不以明文传输任何数据；
2. 登录令牌（Token）有效期为 30 天；
3. 云数据库采用访问控制与加密连接，仅运营团队可按最小必要原则访问；
4. 除法律法规要求的情形外，我们不会向任何第三方出售、出租或转让您的个人信息。
    )"},
    {"五、数据留存与注销账号", R"(
1. 在您的账号存续期间，我们会保留您的阅读进度数据，以便您随时使用；
2. 您可以随时在「设置 → 注销账号」中注销账号。注销后账号将进入注销流程：我们先进行匿名化的软删除，再在合理期限内从生产系统中彻底删除或匿名化处理，此后相关数据将无法与您建立关联；
3. 注销后，您的阅读进度将无法恢复。
    )"},
    {"六、您的权利", R"(
依据《中华人民共和国个人信息保护法》，您享有以下权利：
1. 查阅、复制您的个人信息；
2. 更正您的个人信息；
3. 删除您的个人信息；
4. 在「设置 → 注销账号」中自行注销账号；
5. 撤回同意，我们将在合理时间内停止相应的处理；
6. 提出异议与投诉。
如需行使上述权利，请通过 App 内「设置 → 联系我们」联系领队团队，我们将在 15 个工作日内答复。
    )"},
    {"七、本地存储", R"(
本应用会在您设备的本地存储（偏好设置存储与安全存储）中保存登录令牌、服务器地址偏好以及离线缓存数据，不使用任何第三方的广告或跟踪 Cookie。
    )"},
    {"八、未成年人保护", R"(
我们的服务主要面向成年人。如您未满 18 周岁，请在监护人陪同与同意下使用本应用。
    )"},
    {"九、法律合规与信息披露", R"(
我们承诺遵守《中华人民共和国个人信息保护法》（PIPL）、《中华人民共和国网络安全法》、《中华人民共和国数据安全法》及相关法律法规。仅在以下情形下，我们会依法披露必要的信息：
1. 司法机关或行政机关依照法定程序提出要求；
2. 紧急情况下，为保护公共安全或他人的重大合法权益。
除此之外，我们不会主动向任何第三方提供可识别您个人身份的信息。
    )"},
    {"十、政策变更", R"(
如本隐私政策发生重大变更，我们将在 App 内显著位置提示，并在 App 内公布最新版本。重大变更自公布之日起生效。请定期查阅。
    )"},
    {"十一、联系我们", R"(
如对本隐私政策有任何疑问、意见或投诉，请通过 App 内「设置 → 联系我们」联系领队团队，我们将在 15 个工作日内尽快回复。
    )"},
};

} // namespace

PrivacyPolicyScreen::PrivacyPolicyScreen(QWidget *parent) : Screen(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TitleBar(QStringLiteral("隐私政策")));
    // A paper page in both themes: the policy's brown text needs the light ground.
    QVBoxLayout *column = account::scrollingColumn(layout, kMargin, kMaxWidth, theme::currentPaper().page);
    column->addWidget(account::pageText(QStringLiteral("隐私政策"), 22, QFont::Bold, theme::inkOnPaper(QColor::fromRgba(kHeadingColor))));
    column->addSpacing(8);
    column->addWidget(account::pageText(QStringLiteral("最后更新：2026年9月16日 · 生效版本 V2"), 12, QFont::Normal,
                                        theme::inkOnPaper(QColor::fromRgba(kDateColor))));
    column->addSpacing(kSectionGap);
    // The loop walks the table in order, so a new row in kSections becomes a new section with no
    // other change here.
    for (const PolicySection &section : kSections) {
        auto *heading = account::pageText(QString::fromUtf8(section.heading), 16, QFont::Bold,
                                          theme::inkOnPaper(QColor::fromRgba(kHeadingColor)));
        heading->setObjectName(QStringLiteral("policyHeading"));
        column->addWidget(heading);
        column->addSpacing(8);
        // Each raw string starts with a newline and ends with a newline plus indentation; trimming
        // keeps those blanks out of the label, so the text starts at its first line.
        auto *body = account::pageText(ecma::trim(QString::fromUtf8(section.body)), 14, QFont::Normal,
                                       theme::inkOnPaper(QColor::fromRgba(kBodyColor)), 1.8);
        body->setObjectName(QStringLiteral("policyBody"));
        // Selection is turned back on after pageText made the label inert, so the policy text can
        // be copied.
        body->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(body);
        column->addSpacing(kSectionGap);
    }
    // The stretch keeps the sections packed at the top when the window is taller than the text.
    column->addStretch(1);
}

} // namespace vz
