#pragma once
// Registration of the camera records and their enumerations with their field tables.
namespace eng {
class TypeRegistry;
}

namespace tolvar {

// CameraData, CameraSettingsFollow, CameraSettingsMimic, CameraSettingsFree and CameraMouseSettings
// (with the enumerations CameraState and MouseSettingsType), so game data fills them by field name, and
// the components CameraScript, SkyboxCameraScript and CameraUpDownRotation. Installs the level set-up's camera hook.
void RegisterCameraTypes(eng::TypeRegistry& registry);

}  // namespace tolvar
