object X: TX
  P = 1
  OBJECT A: TA
    Q = 'q'
  END
  object B: TB
    object C: TC
    End
  end
end
