/*
 * Describes the headless player's command line by binding its options to the fields of a
 * PlayOptions. The options of RunOptions come from addRunOptions, and a callback run after parsing
 * refuses options that make no sense together with the monkey.
 */
#include "play_options.h"

#include <CLI/CLI.hpp>

#include "command_line.h"

namespace vcplay {

// Nothing is parsed here. The app keeps references to the fields of o, so o must stay alive and in
// place until parsing is over; the values it holds now are what remains when an option is not
// given.
std::unique_ptr<CLI::App> playCommandLine(PlayOptions& o) {
    auto app = vctool::makeCommandLine("velvetcrest-play",
                                       "velvetcrest-play: plays Velvetcrest headless on the asset pack.\n\n"
                                       "By default the game runs from launch through every activity that has an\n"
                                       "autoplayer to the final photo; the photo the game took is written to\n"
                                       "photo.png.\n");
    app->add_option("--photo", o.photoPath, "where the photo the game took goes, when it took one (default photo.png)")
        ->type_name("FILE");
    // Clears the path instead of setting a flag, because an empty path is what stands for no
    // photo.
    app->add_flag_callback(
        "--no-photo", [&o] { o.photoPath.clear(); }, "do not write the game's photo");
    app->add_option("--replay", o.replayScript,
                    "replay a script of inputs instead of autoplaying\n"
                    "(docs/input-script.md; the desktop player records them)")
        ->type_name("SCRIPT");
    addRunOptions(*app, o);
    // Each use takes exactly one value and calls the function at once, so --screenshot-at 2
    // --screenshot-at 5 leaves 2 and 5 in the list, in the order given.
    app->add_option_function<double>(
           "--screenshot-at", [&o](double t) { o.screenshotTimes.push_back(t); },
           "write a screenshot at that game time (repeatable)")
        ->type_name("SECONDS")
        ->check(vctool::numberAtLeast(0))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false)
        ->trigger_on_parse();
    app->add_flag("--screenshot-each-scene", o.screenshotEachScene, "write a screenshot when each scene has come in");
    app->add_option("--screenshot-dir", o.screenshotDir, "where screenshots go (default .; made when missing)")
        ->type_name("DIR");
    app->add_option("--seconds", o.maxSeconds, "stop after S seconds of game time")
        ->type_name("S")
        ->check(vctool::numberAtLeast(0));
    app->add_option("--until-scene", o.untilScene, "stop once the scene NAME has come in")->type_name("NAME");
    app->add_option("--scene-timeout", o.sceneTimeout,
                    "fail when one scene lasts longer, autoplayed or\nreplayed (default 600)")
        ->type_name("S")
        ->check(vctool::numberAtLeast(1));
    app->add_option("--replay-tail", o.replayTail,
                    "game seconds run after a script's last event, for scripts\n"
                    "that do not say how long their run was (default 1)")
        ->type_name("S")
        ->check(vctool::numberAtLeast(0));
    app->add_flag("--render-all", o.renderAll,
                  "draw every frame (by default only the frames a screenshot\n"
                  "needs are drawn; the trace is the same either way)");
    // The exclusion looks up --render-all by name, so that option has to be added first.
    app->add_flag("--no-render", o.renderNothing,
                  "draw only the frames a screenshot needs (the default;\n"
                  "the monkey then draws none of its sample frames)")
        ->excludes("--render-all");
    app->add_flag("--check-changed-area", o.checkChangedArea,
                  "draw every frame drawn a second time, whole, and fail at\n"
                  "the first pixel where redrawing only what changed differs");
    app->add_flag("-q,--quiet", o.quiet, "no progress lines, no summary");
    // The option's pointer is kept so that the callback below can ask whether it was given.
    auto* monkey = app->add_option("--monkey", o.monkeyEvents,
                                   "play EVENTS random input events (seeded by --seed, 1 by\n"
                                   "default) in every scene, or in the one --scene names;\n"
                                   "fails when a scene gets stuck (docs/monkey.md)")
                       ->type_name("EVENTS")
                       ->check(vctool::wholeNumberIn(1, 1000000000000LL));
    // The monkey launches the game again and again and writes nothing of a single run.
    app->callback([app = app.get(), monkey] {
        // The lambda holds a plain pointer because the app owns the callback; it cannot outlive
        // the app.
        if (!monkey->count()) return;
        // Each name must belong to an option added above or in addRunOptions, since count throws
        // on a name it does not know. The error thrown here is reported like any other bad command
        // line.
        for (const char* other : {"--replay", "--record", "--trace", "--photo", "--no-photo", "--screenshot-at",
                                  "--screenshot-each-scene", "--seconds", "--until-scene"})
            if (app->count(other)) throw CLI::ValidationError(std::string(other) + " does not go with --monkey");
    });
    app->footer(
        "Exit status 0 when the requested play finished (also when the game asked\n"
        "to quit, \"yes\" in its exit dialog), 1 otherwise (with the reason), 2 on a\n"
        "bad command line.");
    return app;
}

}  // namespace vcplay
