#pragma once

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Sets environment variables for a scope, a null value unsetting one, and puts back what
// was there before when the scope ends.
class ScopedEnvironment
{
public:
    ScopedEnvironment (std::initializer_list<std::pair<const char*, const char*>> values)
    {
        for (const auto& [name, value] : values)
        {
            const auto* before = std::getenv (name);
            saved.emplace_back (name, before != nullptr ? std::optional<std::string> (before) : std::nullopt);
            set (name, value);
        }
    }

    ~ScopedEnvironment()
    {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
            set (it->first.c_str(), it->second ? it->second->c_str() : nullptr);
    }

    ScopedEnvironment (const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator= (const ScopedEnvironment&) = delete;

private:
    static void set (const char* name, const char* value)
    {
        if (value != nullptr)
            setenv (name, value, 1);
        else
            unsetenv (name);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};
