// Asset loaders of the render module, for the packaged resources:
//   Texture2D / Texture   "Name.png", "Name.jpg" (clamped, bilinear, not readable)
//   Sprite                the same picture: Load<Sprite>("Name") is a sprite of the whole picture
//                         with its pivot in the centre at 100 pixels per unit; with a sidecar sheet
//                         "Name.sprites.json" it is the sheet's first sprite, and LoadAll<Sprite>
//                         gives every sprite of the sheet:
//                         { "pixelsPerUnit": 100,
//                           "sprites": [ { "name": "btn", "rect": [x, y, w, h], "pivot": [0.5, 0.5] } ] }
//                         (rect in pixels, y up from the bottom; pivot as a fraction, default centre)
//   Material              "Name.mat.json": { "shader": "Sprites/Default", "renderQueue": 3000,
//                           "floats": { "_Cutoff": 0.5 }, "colors": { "_Color": [1, 1, 1, 1] },
//                           "vectors": { "_ClipRect": [0, 0, 1, 1] }, "textures": { "_MaskTex": "Path" } }
#pragma once

namespace engine {

void RegisterRenderLoaders();

}  // namespace engine
