#pragma once
// The native start hook: the platform calls it once when the host loads the
// library. It makes the application object, which the engine then owns
// (stage::Application::getInstance()).

extern "C" void velvetcrestStart();
