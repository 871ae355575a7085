// Turns the text form of a stored form description into the binary form stream the program loads.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

class EConvertError : public std::runtime_error {
public:
    EConvertError(const std::string& FileName, int ALine, const std::string& Message)
        : std::runtime_error(FileName + ":" + std::to_string(ALine) + ": " + Message), Line(ALine)
    {
    }

    int Line;
};

// FileName only labels the error messages.
std::string ConvertFormText(std::string_view Text, const std::string& FileName);
