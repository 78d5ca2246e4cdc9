#include "cleaner/RegisteredClass.h"

#include <string>

namespace kestrova::cleaner {

bool isClassRegistered(system::RegistryAccess& registry, std::string_view classId)
{
    return classId.empty() || registry.hasKey(system::ClassesRoot, "CLSID\\" + std::string(classId));
}

} // namespace kestrova::cleaner
