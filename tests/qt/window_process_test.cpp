// The program with its window, as a user or a CI job runs it.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

namespace {

QString Gzsim() { return QStringLiteral(GZ_BINARY_DIR "/gzsim"); }

QProcessEnvironment Offscreen() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    return env;
}

// Runs gzsim with a scenario given on standard input.
struct GzsimRun {
    QProcess process;
    QTemporaryDir dir;

    void Start(const QByteArray& scenario) {
        QProcessEnvironment env = Offscreen();
        // The window's remembered settings go here, not to the user's; the
        // window serves the stand link's socket in its runtime directory.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
        process.setProcessEnvironment(env);
        process.start(Gzsim(), {QStringLiteral("--script"), QStringLiteral("-"), QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--runtime-dir"), dir.path()});
        ASSERT_TRUE(process.waitForStarted(10000));
        process.write(scenario);
        process.closeWriteChannel();
    }
};

struct ExitCase {
    const char* name;
    const char* scenario;
    int status;
};

class WindowProgram : public ::testing::TestWithParam<ExitCase> {};

TEST_P(WindowProgram, ExitStatusFollowsTheScenario) {
    GzsimRun run;
    run.Start(GetParam().scenario);
    ASSERT_TRUE(run.process.waitForFinished(60000));
    EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.process.exitCode(), GetParam().status) << run.process.readAllStandardError().toStdString();
    // A window that opened remembers its settings in the user's
    // configuration directory.
    EXPECT_EQ(QFile::exists(run.dir.filePath(QStringLiteral("gzsim/window.ini"))), GetParam().status != 2);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, WindowProgram,
                         ::testing::Values(ExitCase{"Closes", "model GZB\nexpect model 1\nclose\n", 0},
                                           ExitCase{"FailedCheck", "expect g_cell_id 4\n", 1},
                                           ExitCase{"DoesNotParse", "wiat 100\n", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A terminal's Ctrl+C or a `kill` closes the window as its close box does,
// whatever the audio library would like to do with the signal.
TEST(WindowProgramSignals, TerminateClosesTheWindowAndReportsTheSignal) {
    for (const int signo : {SIGTERM, SIGINT}) {
        GzsimRun run;
        run.Start("state\nwait 60000\n");
        // The state line shows the window is up and running the scenario.
        while (!run.process.canReadLine()) ASSERT_TRUE(run.process.waitForReadyRead(30000));
        ::kill(static_cast<pid_t>(run.process.processId()), signo);
        ASSERT_TRUE(run.process.waitForFinished(30000));
        EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit) << signo;
        EXPECT_EQ(run.process.exitCode(), 128 + signo);
    }
}

}  // namespace
