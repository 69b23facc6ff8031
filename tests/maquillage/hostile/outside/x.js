var stolen = 'outside';
