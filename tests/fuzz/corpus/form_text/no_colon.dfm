object A TA
end