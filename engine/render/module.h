// The render module: cameras, sprites, materials, render textures, meshes, the window and the GL device.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class Engine;

// Registers the module's component classes and asset loaders (called once by RegisterEngineTypes).
void RegisterRenderTypes();
// Adds the module's systems to a new engine (called by InstallEngineSystems).
void InstallRenderSystems(Engine& engine);

// Draws the current frame again and writes the screen (window or offscreen surface) as a PNG;
// false (logged) when the engine draws nothing.
bool SaveScreenshot(Engine& engine, const std::filesystem::path& file);
void SetWindowTitle(Engine& engine, const std::string& title);
// Closes the window and the GL context (at the very end of a run).
void ShutdownGraphics();

}  // namespace engine
