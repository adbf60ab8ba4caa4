#pragma once

#include <QCoroTask>
#include <QWidget>

namespace vz {

class Navigator;

// The program's window and root state: the dark-mode flag and the screen stack whose
// first screen is the splash gate.
class VuzeredApp final : public QWidget {
    Q_OBJECT
public:
    static constexpr auto kDarkModeKey = "dark_mode";
    static constexpr auto kWindowGeometryKey = "window_geometry";

    explicit VuzeredApp(bool initialDarkMode, QWidget *parent = nullptr);
    ~VuzeredApp() override;

    // The application state enclosing `w`, or nothing.
    static VuzeredApp *of(const QWidget *w);

    bool isDarkMode() const { return _isDarkMode; }
    // Stores "dark_mode" first, then switches the theme of every screen.
    QCoro::Task<> toggleDarkMode(bool dark);
    Navigator *navigator() const { return m_navigator; }

    // Restores the size and position saved by the last run, or the default size.
    void restoreWindowGeometry();

    // The flag read at start-up: true only for the stored text "true".
    static bool darkModeFromStored(const std::optional<QString> &stored);

Q_SIGNALS:
    void themeChanged(bool dark);

protected:
    void closeEvent(QCloseEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    void applyTheme(bool animate);
    // A failed preferences save is told to the reader once, as a toast.
    void watchPreferenceSaves();

    bool _isDarkMode;
    Navigator *m_navigator;
};

} // namespace vz
