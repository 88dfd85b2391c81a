#pragma once
// The list the asset generator leaves in the resource folder: every file it wrote there,
// one path below the folder a line. A folder without it lacks the generated art.
namespace pellimar {

constexpr const char* kResourceManifest = "generated_files.txt";

}  // namespace pellimar
