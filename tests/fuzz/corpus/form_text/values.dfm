object X: TX
  P = 'it''s'#13#10'cd' +
    'def'
  S = [fsBold, fsItalic]
  B = True
  N = -2147483649
end
