#pragma once
// The audio components that templates and scenes written as data may name.
//
// "AudioManager": the manager's mixer and routing, e.g.
//   {"mixer":{"name":"Main","exposed":{"volumeMaster":0,"volumeMusic":0,"volumeSFX":0,"volumeSFXBattle":0}},
//    "amg_master":"Master","amg_music":"Music","amg_sfx":"SFX","amg_sfx_battle":"SFXBattle",
//    "src_music":"Music","src_sfx":"SFX","rowVolumeMin":-80,"rowVolumeMax":0,"enableLogs":false}
// "mixer" is the mixer with its exposed parameters and their stored levels in
// decibels; each amg_ field names a group created in that mixer; each src_
// field is the path of the child object whose AudioSource plays music or
// effects (it is routed to the music or effect group).
// "AudioManagerLoader": no fields.
// "AudioRandomPlay": "source" (path of the object holding its AudioSource, ""
// for its own) and "volumeScale"; clips are not data.

namespace Ravik
{

// Registers them with the component registry; calling it again is harmless.
void RegisterAudioComponents();

} // namespace Ravik
