var own = 'inside';
