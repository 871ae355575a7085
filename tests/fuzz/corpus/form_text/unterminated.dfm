object Form1: TForm1
  Left = 1
  Font.Name = 'x
end
