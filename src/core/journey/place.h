#pragma once

#include <QString>

#include <optional>

// A reading place of the handbook: the preface, a numbered section (里), a stage's
// stopover (驻足), a notice (行者须知) or the conclusion.
namespace vz::journey {

enum class PlaceKind { Preface, Section, Stopover, Notice, Conclusion };

// "preface", "section", "stopover", "notice", "conclusion".
QString kindName(PlaceKind kind);
std::optional<PlaceKind> kindFromName(const QString &name);

struct Place {
    PlaceKind kind = PlaceKind::Section;
    QString stageId;   // empty for the preface and the conclusion
    QString sectionId; // empty for the preface and the conclusion

    static Place preface() { return {PlaceKind::Preface, {}, {}}; }
    static Place conclusion() { return {PlaceKind::Conclusion, {}, {}}; }
    // The kind of an entry of a stage file by the section page's rules: a stopover id,
    // else a notice (by id or title), else a section.
    static Place entry(const QString &stageId, const QString &sectionId, const QString &title = {});

    bool operator==(const Place &) const = default;
    bool hasStage() const { return kind != PlaceKind::Preface && kind != PlaceKind::Conclusion; }
    // The same place: stages are compared by the file they name ("stage_05", "05" and "5"
    // are one stage), and a stage has one stopover whatever its id.
    bool sameAs(const Place &other) const;
};

} // namespace vz::journey
