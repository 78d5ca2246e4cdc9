#include "cleaner/RegisteredClass.h"

#include <string>

namespace kestrova::cleaner {

bool isClassRegistered(system::RegistryAccess& registry, std::string_view classId)
{
    // Which view a program opens the class through cannot be told from here: either will do.
    return classId.empty() || registry.hasKey(system::ClassesRoot, "CLSID\\" + std::string(classId)) ||
           registry.hasKey(system::ClassesRoot, "Wow6432Node\\CLSID\\" + std::string(classId));
}

} // namespace kestrova::cleaner
