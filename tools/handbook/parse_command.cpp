// parse: reads one section text on standard input and prints its parse as JSON:
// {"body": …, "sections": [{"icon", "title", "content", "color": "0xAARRGGBB"}]}
#include "command.h"

#include "parser/section_parser.h"
#include "text/json.h"

#include <QFile>

#include <cstdio>
#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace {

QString colorText(QRgb color)
{
    return QStringLiteral("0x") + QString::number(color, 16).rightJustified(8, QLatin1Char('0')).toUpper();
}

int runParse(const QStringList &args)
{
    if (!args.isEmpty()) {
        std::fprintf(stderr, "usage: vuzered-handbook parse < section.txt\n");
        return 2;
    }
#ifdef Q_OS_WIN
    // Line ends are part of the text ("\r" stays in its line): read the bytes untranslated.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        std::fprintf(stderr, "vuzered-handbook parse: cannot read standard input\n");
        return 1;
    }
    const vz::ParsedSection parsed = vz::parseSection(QString::fromUtf8(in.readAll()));
    vz::Json out = vz::Json::object();
    out["body"] = vz::toStd(parsed.body);
    out["sections"] = vz::Json::array();
    for (const vz::Block &block : parsed.sections) {
        out["sections"].push_back({{"icon", vz::toStd(block.icon)},
                                   {"title", vz::toStd(block.title)},
                                   {"content", vz::toStd(block.content)},
                                   {"color", vz::toStd(colorText(block.color))}});
    }
    const std::string text = out.dump(2, ' ', false, vz::Json::error_handler_t::replace);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

const vz::handbook::Registrar kParse({"parse", "parse a section text from stdin and print it as JSON", runParse});

} // namespace
